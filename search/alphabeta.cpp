#include "search/alphabeta.h"

#include "board/attack.h"
#include "board/history.h"
#include "board/legal.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/ordering.h"
#include "board/settings.h"
#include "board/state.h"
#include "board/tables.h"
#include "eval/analysis.h"
#include "eval/bareking.h"
#include "eval/evalcache.h"
#include "eval/evaluate.h"
#include "search/clock.h"
#include "search/hooks.h"
#include "search/pick.h"
#include "search/select.h"
#include "search/threads.h"
#include "search/tt.h"

constinit thread_local SearchThread search_thread{};

int16_t lazy_margin = 90;
int16_t recapture_ext = 1;
int16_t contempt;

namespace {

inline int16_t draw_score(Side side) { return side == computer_side ? contempt : -contempt; }

// The score of a node without a legal move: mated when in check (the
// parent's move then scores mate_in(its ply)), else a stalemate, a draw.
int16_t no_legal_move_score(SearchThread& t, Side side, int ply, bool checked) {
  if (checked) return static_cast<int16_t>(mated_in(ply));
  t.stalemated_at[ply] = 1;
  return draw_score(side);
}

// A node entered from its parent knows the position before the move that
// led here: the side to move could not take the other king there (the
// parent would have returned), and checked_at[ply - 1] tells whether the
// mover's king stood attacked. A move of one piece, neither castling nor en
// passant, can then only add the attacks of the moved piece and those
// uncovered through the square it left.
inline bool one_piece_moved(const Position& pos, const SearchThread& t, int ply) {
  return t.entered_from_parent[ply] &&
         !(pos.game_record[pos.last_game_index].flags & (MF_CASTLE | MF_EN_PASSANT));
}

// Whether `side` attacks the king of the side that made the last move.
inline bool mover_king_attacked(const Position& pos, const SearchThread& t, Side side, int ply, Square king) {
  if (one_piece_moved(pos, t, ply) && !t.checked_at[ply - 1]) {
    const PackedMove m = pos.game_record[pos.last_game_index].move;
    if (move_to(m) != king) return attacked_through(pos, king, side, move_from(m)) != 0;
  }
  return is_attacked(pos, king, side) != 0;
}

// Whether the side that made the last move, xside, attacks the king of the
// side to move.
inline bool own_king_attacked(const Position& pos, const SearchThread& t, Side xside, int ply, Square king) {
  if (one_piece_moved(pos, t, ply)) {
    const PackedMove m = pos.game_record[pos.last_game_index].move;
    return piece_attacks(pos, move_to(m), king) || attacked_through(pos, king, xside, move_from(m));
  }
  return is_attacked(pos, king, xside) != 0;
}

// The plies near the root whose nodes test their positions for repetitions.
inline bool in_repetition_plies(int ply) { return ply <= iteration_depth + 3; }

// Whether a node at `ply`, `half_moves` after the last capture or pawn
// move, tests its position for repetitions: within those plies, once enough
// reversible moves have been made for one to repeat.
inline bool tests_repetitions(int ply, int half_moves) {
  return in_repetition_plies(ply) && half_moves > 3;
}

// The half-moves since the last capture or pawn move once `entry` is made.
inline int half_moves_after(const Position& pos, const MoveEntry& entry) {
  if (resets_fifty_move_count(pos, entry.from, entry.to)) return 0;
  return pos.last_game_index + 1 - pos.last_irreversible;
}

// Whether a node scores its position in full rather than by the cheap
// score: near the root, and below it when the cheap score falls near the
// window.
inline bool wants_full_eval(int ply, int depth, int16_t alpha, int16_t beta, int16_t cheap) {
  return ply < iteration_depth || ply == 1 ||
         (depth == 0 && alpha - lazy_margin < cheap && cheap < beta + lazy_margin) ||
         (depth < 0 && alpha - 25 < cheap && cheap < beta + 25);
}

// Whether the move of `entry`, neither castling nor en passant, leaves the
// king of `side` on `king` attacked, worked out before it is made. Out of
// check, only a king move or a line through the square left can do that.
// Always inlined: out of line, as the compiler chose once the evaluation
// took the position too, a bench ran 0.4 % more instructions.
[[gnu::always_inline]] inline bool leaves_king_attacked(const Position& pos, Side side, const MoveEntry& entry, Square king, bool checked) {
  const Side xside = opponent_of[side];
  if (entry.from == king) return is_attacked_after(pos, entry.to, xside, entry.from, entry.to) != 0;
  if (checked) return is_attacked_after(pos, king, xside, entry.from, entry.to) != 0;
  return attacked_through_after(pos, king, xside, entry.from, entry.to) != 0;
}

// Whether `side`, in check, leaves its king attacked by the move of `entry`;
// false for castling and en passant, which are made and judged by the
// child as every other move.
inline bool evasion_fails(const Position& pos, Side side, const MoveEntry& entry, Square king) {
  if (entry.flags & (MF_CASTLE | MF_EN_PASSANT)) return false;
  return leaves_king_attacked(pos, side, entry, king, true);
}

// The cheap score of the child of a move of `side` that leaves balance `b`,
// as the child works it out on entering.
inline int16_t child_cheap_score(const SearchThread& t, Side side, int ply, const MoveBalance& b) {
  return static_cast<int16_t>(b.material[opponent_of[side]] - t.ply_positional[ply] -
                              b.positional_delta - b.material[side]);
}

// What a child accounted for without its move being made leaves behind, as
// a visited one would have: it counts as a node, starts from its cheap
// score with nothing en prise, and the move's traces are as after making
// and taking it back.
inline void leave_unvisited_child(Position& pos, SearchThread& t, Side side, int ply, const MoveEntry& entry,
                                  const MoveBalance& b, int16_t cheap, bool bare_king) {
  ++t.nodes;
  if (ply + 1 > t.max_ply) t.max_ply = static_cast<int16_t>(ply + 1);
  t.stalemated_at[ply + 1] = 0;
  eval_work.node_score = cheap;
  eval_work.en_prise_count[WHITE] = eval_work.en_prise_count[BLACK] = 0;
  t.bare_king_mode = bare_king ? 1 : 0;
  leave_trace_of_move(pos, side, entry, b);
}

// What the child of such a move does, without the move being made: it counts
// as a node, and as a full evaluation where its score would have asked for
// one, and finds the king of the side that moved en prise.
int16_t refuted_child(Position& pos, SearchThread& t, Side side, int ply, int depth, int16_t alpha, int16_t beta,
                      const MoveEntry& entry) {
  const MoveBalance b = balance_after(pos, side, entry);
  const int16_t cheap = child_cheap_score(t, side, ply, b);
  const bool bare_king = is_bare_king_ending(b.material, b.pawn_material);
  if (!bare_king && wants_full_eval(ply + 1, depth - 1, static_cast<int16_t>(-beta),
                                    static_cast<int16_t>(-alpha), cheap))
    ++t.eval_count;
  leave_unvisited_child(pos, t, side, ply, entry, b, cheap, bare_king);
  return static_cast<int16_t>(king_capture_score(ply + 1));
}

// Whether the child of `entry` would stand pat the moment it is entered: a
// quiescence node that no repetition test, extension or full evaluation
// holds up, whose cheap score (set in *child_cheap, with the balance of the
// move) lies above its beta, after a legal move that gives no check. A
// child in check is extended, so such a move is never a check.
bool child_stands_pat(const Position& pos, const SearchThread& t, Side side, int ply, int depth, int16_t alpha,
                      int16_t beta, bool checked, const MoveEntry& entry, int16_t* child_cheap,
                      MoveBalance* balance) {
  if (depth > 1 || (entry.flags & (MF_CASTLE | MF_EN_PASSANT | MF_PAWN_SEVENTH))) return false;
  const Square from = entry.from;
  const Square to = entry.to;
  if (tests_repetitions(ply + 1, half_moves_after(pos, entry))) return false;
  const Side xside = opponent_of[side];
  const MoveBalance b = balance_after(pos, side, entry);
  const int16_t cheap = child_cheap_score(t, side, ply, b);
  if (cheap <= -alpha || is_bare_king_ending(b.material, b.pawn_material) ||
      wants_full_eval(ply + 1, depth - 1, static_cast<int16_t>(-beta), static_cast<int16_t>(-alpha),
                      cheap))
    return false;
  // In check, a move that fails to answer it was found before.
  if (!checked && leaves_king_attacked(pos, side, entry, pos.piece_squares[side][0], false)) return false;
  const PieceKind arriving = (entry.flags & MF_PROMOTE) ? promotion_of(entry) : pos.piece_at[from];
  if (checks_after(pos, side, from, to, arriving, pos.piece_squares[xside][0])) return false;
  *child_cheap = cheap;
  *balance = b;
  return true;
}

// What such a child does before it returns its cheap score, without the
// move being made.
int16_t standing_child(Position& pos, SearchThread& t, Side side, int ply, const MoveEntry& entry, int16_t cheap,
                       const MoveBalance& balance) {
  leave_unvisited_child(pos, t, side, ply, entry, balance, cheap, false);
  return cheap;
}

}  // namespace

int16_t alpha_beta(Position& pos, SearchThread& t, Side side, int ply, int depth, int16_t alpha, int16_t beta,
                   PackedMove* pv_out, int16_t* rep_out) {
  const Side xside = opponent_of[side];
  // Fetched before it is known whether the node evaluates in full: by the
  // time it does, the entry is in the cache.
  prefetch_eval_cache(pos);
  ++t.nodes;
  if (ply > t.max_ply) t.max_ply = static_cast<int16_t>(ply);
  *rep_out = 0;
  t.stalemated_at[ply] = 0;

  if (tests_repetitions(ply, pos.last_game_index - pos.last_irreversible)) {
    *rep_out = repetition_count(pos);
    // The root is searched whatever its count: the engine needs a move.
    if (*rep_out >= 2 && ply > 1) {
      // A position reached by an illegal move (the king left en prise) is no
      // repetition: it is scored as the king capture below.
      if (!is_attacked(pos, pos.piece_squares[xside][0], side)) return 0;
      *rep_out = 0;
    }
  }

  if (depth > 0 && ply > 1 && hash_enabled) prefetch_tt_slot(pos, side);

  // Cheap score: the material balance plus the parent's positional part,
  // corrected by what the last move changed.
  const int16_t cheap = static_cast<int16_t>(pos.material[side] - t.ply_positional[ply - 1] -
                                             pos.positional_delta - pos.material[xside]);
  eval_work.node_score = cheap;
  eval_work.en_prise_count[WHITE] = eval_work.en_prise_count[BLACK] = 0;
  t.bare_king_mode = is_bare_king_ending(pos.material, pos.pawn_material) ? 1 : 0;

  const Square own_king = pos.piece_squares[side][0];
  const Square enemy_king = pos.piece_squares[xside][0];
  int16_t score;
  bool checked;
  const bool full_eval = !t.bare_king_mode && wants_full_eval(ply, depth, alpha, beta, cheap);
  if (full_eval) {
    ++t.eval_count;
    if (mover_king_attacked(pos, t, side, ply, enemy_king))
      return static_cast<int16_t>(king_capture_score(ply));
    checked = evaluate_fully(pos, eval_context, phase_weights, side);
  } else {
    if (mover_king_attacked(pos, t, side, ply, enemy_king))
      return static_cast<int16_t>(king_capture_score(ply));
    checked = own_king_attacked(pos, t, xside, ply, own_king);
    if (t.bare_king_mode) bare_king_score(pos, phase_weights, side);
  }
  score = eval_work.node_score;

  // Extensions. A quiescence node standing above beta that nothing extends
  // ends here: what follows sets only what its children read.
  if (depth > 0) {
    if (checked || t.seventh_push_at[ply - 1]) {
      ++depth;
    } else if (recapture_ext && alpha < score && score < beta && ply > 2 && t.capture_at[ply - 1] &&
               t.capture_at[ply - 2] && depth == iteration_depth - ply + 1) {
      ++depth;
    }
  } else if (score >= alpha && (checked || t.seventh_push_at[ply - 1])) {
    depth = 1;
  } else if (score >= alpha && eval_work.en_prise_count[side] > 1 && ply == iteration_depth + 1) {
    depth = 1;
  } else if (score > beta) {
    return score;
  } else if (ply < iteration_depth + 4 && ply > 4 && t.check_index[ply - 1] != 0 &&
             t.check_index[ply - 3] != 0 && t.check_index[ply - 1] != t.check_index[ply - 3]) {
    depth = 1;
  }

  t.checked_at[ply] = checked;
  t.ply_positional[ply] =
      static_cast<int16_t>(eval_work.node_score - pos.material[side] + pos.material[xside]);
  // At the root last_to is -1: no move led here.
  t.check_index[ply] = (checked && pos.last_to >= 0) ? pos.list_index[pos.last_to] : 0;

  if (score > MATE_BOUND || ply >= MAX_SEARCH_PLY || ply_start[ply] > MOVE_ARRAY_GUARD ||
      pos.last_game_index >= GAME_RECORD_SIZE - 1)
    return score;

  pv_out[ply] = 0;
  ordering.hash_move = 0;
  int16_t s = score;
  if (depth > 0 && ply > 1 && hash_enabled) {
    // The cut returns the stored score, which lies outside the window, not
    // the window bound: a bound of +-FULL_WINDOW made deeper by the +depth bonus
    // would pass for a mate score.
    if (probe_tt(pos, t, side, ply, depth, &alpha, &beta, &s, pv_out)) return s;
  }

  if (ply > iteration_depth + (iteration_depth == 1 ? 7 : 11)) return s;

  if (ply > 1) {
    if (depth > 0)
      generate_moves(pos, ply, side);
    else
      generate_captures(pos, ply, side, xside);
  }
  const int first = ply_start[ply];
  const int end = ply_start[ply + 1];
  if (first == end) return depth > 0 && ply > 1 ? no_legal_move_score(t, side, ply, checked) : s;

  const bool prune = depth <= 0 && ply > iteration_depth + 1 && t.check_index[ply - 1] == 0 &&
                     t.bare_king_mode == 0;
  const int16_t orig_alpha = alpha;
  int16_t best = depth > 0 ? NO_SCORE : s;
  if (best > alpha) alpha = best;
  int best_index = first;

  PackedMove child_pv[MAX_PLY];
  // The root list keeps the order its caller gave it.
  NextMove next(first, end, ply > 1 && best < beta);
  for (int i = first; i < end && best < beta; ++i) {
    if (ply > 1) next.bring(i);
    MoveEntry& entry = move_list[i];
    child_pv[ply + 1] = 0;
    if (prune && s + entry.score < alpha) break;
    if (ply == 1 && i > first && !t.helper && t.root_line == 0) root_time_rule(best, alpha, entry.score);
    if (ply == 1 && !t.helper && !search_quiet && !(entry.flags & MF_FINAL))
      report_root_move(pack_entry(entry), i - first + 1 + t.root_line);

    if (!(entry.flags & MF_FINAL)) {
      // The child probes the table when it has depth left: its slot is
      // fetched while this move is judged and made.
      if (depth > 1 && hash_enabled) prefetch_tt_slot_after(pos, side, entry);
      // In check, most moves fail to answer it: their children are not
      // visited, only accounted for as if they had been.
      const bool refuted = checked && evasion_fails(pos, side, entry, own_king);
      // A child that would stand pat at once is accounted for unvisited too.
      int16_t child_cheap = 0;
      MoveBalance balance;
      const bool stands_pat = !refuted && child_stands_pat(pos, t, side, ply, depth, alpha, beta,
                                                           checked, entry, &child_cheap, &balance);
      const bool made = !refuted && !stands_pat;
      const int half_moves = stands_pat ? half_moves_after(pos, entry) : 0;
      UndoInfo undo;
      if (made) {
        // The child tests repetitions only down to this ply.
        if (in_repetition_plies(ply + 1))
          play_move(pos, side, entry, undo);
        else
          play_move_unstamped(pos, side, entry, undo);
      }
      t.saved_score[ply] = entry.score;
      t.capture_at[ply] = entry.flags & MF_CAPTURE;
      t.seventh_push_at[ply] = entry.flags & MF_PAWN_SEVENTH;
      int16_t child_rep = 0;
      int16_t v;
      if (refuted) {
        v = static_cast<int16_t>(-refuted_child(pos, t, side, ply, depth, alpha, beta, entry));
      } else if (stands_pat) {
        v = static_cast<int16_t>(-standing_child(pos, t, side, ply, entry, child_cheap, balance));
      } else {
        t.entered_from_parent[ply + 1] = 1;
        v = static_cast<int16_t>(-alpha_beta(pos, t, xside, ply + 1, depth - 1,
                                             static_cast<int16_t>(-beta),
                                             static_cast<int16_t>(-alpha), child_pv, &child_rep));
        t.entered_from_parent[ply + 1] = 0;
      }
      entry.score = v;
      // A stopped child hands back the entry's old score: nothing to judge.
      if (!stop_search) {
        // is_mate_score(v), written out: through the helper this loop compiles slower.
        if (v > MATE_BOUND || v < -MATE_BOUND)
          entry.flags |= MF_FINAL;
        else if (child_rep == 1)
          entry.score = static_cast<int16_t>(v / 2);
        // The draw rules judge legal moves only: a move that leaves the own
        // king to be taken keeps its losing score. A mate stands even on the
        // hundredth half-move without a capture or pawn move.
        const bool legal = v != mated_in(ply);
        const bool mates = v == mate_in(ply);
        const bool fifty_moves = (made ? pos.last_game_index - pos.last_irreversible : half_moves) >= 100;
        if (legal && !mates && (child_rep >= 2 || fifty_moves || t.stalemated_at[ply + 1])) {
          entry.flags |= MF_DRAW | MF_FINAL;
          entry.score = draw_score(side);
        }
      }
      if (made) take_back_move(pos, side, entry, undo);
    }

    if (entry.score > best && !stop_search) {
      if (depth > 0 && entry.score > alpha && !(entry.flags & MF_FINAL))
        entry.score = static_cast<int16_t>(entry.score + depth);
      best = entry.score;
      best_index = i;
      if (ply == 1) root_move_scored = 1;
      if (best > alpha) alpha = best;
      int j = ply + 1;
      for (; j < MAX_PLY - 1 && child_pv[j] != 0; ++j) pv_out[j] = child_pv[j];
      pv_out[j] = 0;
      pv_out[ply] = pack_entry(entry);
      if (ply == 1) {
        const int16_t new_score = entry.score;
        if (new_score == alpha) {
          // Slot 0 always holds the move to be played.
          const MoveEntry moved = entry;
          for (int k = i; k > first; --k) move_list[k] = move_list[k - 1];
          move_list[first] = moved;
          best_index = first;
        }
        // With several variations, each is reported once its iteration ends.
        if (iteration_depth > 2 && !t.helper && t.root_line == 0 && running_limits->lines == 1)
          report_thinking_line(best, pv_out, new_score > beta ? '+' : new_score < alpha ? '-' : '&');
      }
    }

    if (t.nodes > next_time_check && !search_quiet) {
      if (t.helper)
        report_helper_nodes(t.helper, t.nodes);
      else
        check_clock(t);
    }
    if (stop_search) return static_cast<int16_t>(-t.saved_score[ply - 1]);
  }

  // Every move tried lost the king, and the king is not in check: without a
  // legal move among the others too, this is a stalemate.
  if (depth > 0 && ply > 1 && !checked && best == mated_in(ply) &&
      !list_has_legal_move(pos, side, first, end))
    best = no_legal_move_score(t, side, ply, checked);
  const MoveEntry& best_entry = move_list[best_index];
  const PackedMove bm = pack_entry(best_entry);
  // A stalemate still scored like a mate at this ply (the root's, which its
  // caller judges) is no entry for the table: found at another ply it
  // would pass for a mate.
  const bool stalemate = best == mated_in(ply) && !checked;
  // The root of a later variation leaves better moves out: its best is not
  // the position's.
  const bool partial_root = ply == 1 && t.root_line != 0;
  if (hash_enabled && depth > 0 && *rep_out == 0 && !stalemate && !partial_root)
    store_tt(pos, side, depth, best, bm, orig_alpha, beta);
  if (depth <= 0) return best;
  update_history_and_killers(pos, side, ply, depth, best, beta, bm);
  return best;
}
