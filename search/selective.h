// The selective search, offered beside the classic one (alphabeta.h) and
// off unless asked for: principal variation search with aspiration windows
// at the root, null-move pruning, late-move reductions, futility pruning
// near the leaves, a quiescence search that leaves out losing captures,
// and move ordering by static exchange, killers, counter moves, history and
// the continuation of the moves before.
// It searches the same board with the same evaluation, and keeps the root
// list as the classic root does (select.cpp reads it alike).
#pragma once

#include <cstdint>

#include "board/types.h"
#include "search/thread.h"

struct Position;  // board/state.h

// The entries of the table of corrections to the static evaluation, by
// the pawns on the board.
constexpr int CORRECTION_BITS = 14;
constexpr int CORRECTION_ENTRIES = 1 << CORRECTION_BITS;

// What one thread's selective search learns as it goes and keeps from one
// search to the next: the quiet moves that refuted positions, by history,
// by ply (killers), by the move they answered (counter moves) and by the
// moves one and two plies before them (continuation), how far searches
// found positions from their static evaluation (correction), and the path
// from the root.
struct SelectiveState {
  // By side, from and to square: how often a quiet move cut off, less how
  // often it was tried in vain, within +-HISTORY_LIMIT.
  int16_t history[2][64][64];
  PackedMove killers[MAX_PLY + 1][2];
  // By side of the answer, and the kind and target square of the move it
  // answers.
  PackedMove counter[2][8][64];
  // By side of the reply, for the move one ply back (0) and two plies back
  // (1): by that move's kind and target square, how often each quiet
  // reply, by its kind and target, cut off, less how often it was tried in
  // vain, within +-HISTORY_LIMIT.
  int16_t continuation[2][2][7][64][7][64];
  // By side to move and a hash of both sides' pawns: a running average of
  // what the searches of positions with those pawns scored beyond their
  // static evaluation, in 1/256 centipawn. The search judges a node, and
  // the quiescence search stands, on the evaluation so corrected.
  int16_t correction[2][CORRECTION_ENTRIES];
  // At each ply of the path: the static evaluation (NO_EVAL in check), the
  // move made from there with the kind that made it, and whether that move
  // was a null move.
  int16_t eval_at[MAX_PLY + 1];
  PackedMove move_at[MAX_PLY + 1];
  int16_t mover_at[MAX_PLY + 1];
  bool null_at[MAX_PLY + 1];
  // The root score of the last finished depth, the centre of the next
  // aspiration window; and the best root move of each depth, for the time
  // rule that stops a search whose choice stays the same.
  int16_t last_root_score;
  PackedMove last_best;
  int16_t best_stable_for;
};

extern thread_local constinit SelectiveState selective_state;

// The root search of one depth over move_list[ply_start[1] .. ply_start[2])
// for `side`, as alpha_beta's at ply 1: every root move gets its score, the
// best goes to move_list[ply_start[1]] with its line in pv_out (from index
// 1), MF_FINAL marks a mate or a draw by the rules, MF_DRAW the draw, and
// *rep_out is the root position's repetition count. It sets its own
// aspiration windows; the score it returns is clamped into [alpha, beta],
// so that the caller's window never asks for another search.
int16_t selective_root(Position& pos, SearchThread& t, SelectiveState& s, Side side, int depth, int16_t alpha,
                       int16_t beta, PackedMove* pv_out, int16_t* rep_out);

// The same over the root moves of a later variation (MultiPV), which start
// at ply_start[1] after the better ones: the whole window, and nothing of
// the main line's (its aspiration window, its best move's record) changed.
void selective_later_root(Position& pos, SearchThread& t, SelectiveState& s, Side side, int depth,
                          PackedMove* pv_out, int16_t* rep_out);

// The time rule of the selective search, after select.cpp's own at the end
// of an iteration: a best move that has stayed the same for several
// iterations spends less of the budget.
void selective_time_rule(SelectiveState& s);
