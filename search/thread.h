// The state of one search thread: what its alpha-beta search keeps for each
// ply of the path it is on, the line it found from the root, and what it
// has counted. Each thread searches with its own; the settings it reads
// (lazy_margin, recapture_ext, contempt) and its limits are shared.
#pragma once

#include <cstdint>

#include "board/types.h"

struct SearchThread {
  // The positional part of the score of the node at each ply, which its
  // children start their cheap score from; ply 0 holds the root's.
  int16_t ply_positional[MAX_PLY];
  // The list index of the piece giving check at each ply; 0 out of check.
  int16_t check_index[MAX_PLY];
  // Whether the move tried at each ply captures, or pushes a pawn to the
  // seventh rank: the extensions of the child read them.
  int16_t capture_at[MAX_PLY];
  int16_t seventh_push_at[MAX_PLY];
  // The score of the move tried at each ply before it was searched: a
  // stopped child hands back its parent's.
  int16_t saved_score[MAX_PLY];
  // Set by a node whose side to move has no legal move and is not in check:
  // its parent marks the move that led there as a draw.
  int16_t stalemated_at[MAX_PLY + 1];
  // Whether the side to move stood in check at each ply of the path, and
  // whether the node at a ply was entered from its parent's move loop.
  int16_t checked_at[MAX_PLY + 1];
  int16_t entered_from_parent[MAX_PLY + 1];
  // Whether the node last entered scores against a bare king, which holds
  // the evaluation and the pruning of its captures back.
  int16_t bare_king_mode;
  // The principal variation of the root search, from index 1.
  PackedMove root_pv[MAX_PLY];
  // The nodes visited, the full evaluations made and the entries found in
  // the transposition table since the search began.
  int32_t nodes;
  int32_t eval_count;
  int32_t tt_hits;
  // The deepest ply a node of this search has reached, the root's being 1.
  int16_t max_ply;
  // 0 for the engine's own thread, which keeps the clock, reads the input,
  // reports and moves; k for helper thread k, which only searches.
  int16_t helper;
  // Which variation the root search is finding: 0 the best; k the best of
  // the moves after the first k of the root list, which hold the better
  // ones already found. Only the search for the best reports new best
  // moves and runs the root's time rule.
  int16_t root_line;
};

// The engine's one search thread.
extern thread_local constinit SearchThread search_thread;
