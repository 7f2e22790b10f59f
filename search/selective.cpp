#include "search/selective.h"

#include "board/attack.h"
#include "board/exchange.h"
#include "board/history.h"
#include "board/legal.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/settings.h"
#include "board/state.h"
#include "board/tables.h"
#include "eval/analysis.h"
#include "eval/bareking.h"
#include "eval/evalcache.h"
#include "eval/evaluate.h"
#include "search/alphabeta.h"
#include "search/clock.h"
#include "search/hooks.h"
#include "search/movepick.h"
#include "search/pick.h"
#include "search/score.h"
#include "search/select.h"
#include "search/threads.h"
#include "search/tt.h"

constinit thread_local SelectiveState selective_state{};

namespace {

// Beyond every score, mates included.
constexpr int INFINITE = MATE_BASE;
constexpr int16_t NO_EVAL = -MATE_BASE;

// The tuned constants, each measured in games against the search without it.
constexpr int ASPIRATION_MIN_DEPTH = 5;
constexpr int ASPIRATION_WINDOW = 25;
constexpr int REVERSE_FUTILITY_DEPTH = 6;
constexpr int REVERSE_FUTILITY_MARGIN = 85;
constexpr int NULL_MIN_DEPTH = 2;
// From this depth on a null move's fail high is confirmed by a search
// without null moves: in a zugzwang, passing is the only good move.
constexpr int NULL_VERIFY_DEPTH = 10;
constexpr int FUTILITY_DEPTH = 3;
constexpr int FUTILITY_BASE = 100;
constexpr int FUTILITY_STEP = 90;
constexpr int LATE_MOVE_PRUNING_DEPTH = 3;
constexpr int BAD_CAPTURE_PRUNING_DEPTH = 3;
constexpr int LMR_MIN_DEPTH = 3;
constexpr int QUIESCENCE_DELTA = 200;
constexpr int IIR_DEPTH = 4;
// A cut-off at depth d moves a quiet move's history by 8 d^2, at most a
// tenth of the limit: large enough that a few cut-offs tell in the order
// and in the reductions (d^2 alone took hundreds; 16 and 32 d^2 measured
// about as well as 8).
constexpr int HISTORY_BONUS_SCALE = 8;
constexpr int HISTORY_BONUS_MAX = HISTORY_LIMIT / 10;
// The correction of the static evaluation is kept in 1/256 centipawn, and
// moves it at most 64 centipawns either way; a node of depth d weighs
// (d + 1)/256 in the running average, at most 16/256.
constexpr int CORRECTION_GRAIN = 256;
constexpr int CORRECTION_LIMIT = 64 * CORRECTION_GRAIN;
constexpr int CORRECTION_MAX_WEIGHT = 16;

// ln(n) for n in 0..63 (0 for 0 and 1), by the series of atanh.
constexpr double constexpr_log(int n) {
  if (n < 2) return 0;
  const double z = (n - 1.0) / (n + 1.0);
  double term = z, sum = 0;
  for (int k = 0; k < 400; ++k, term *= z * z) sum += term / (2 * k + 1);
  return 2 * sum;
}

struct LogTable {
  double of[64];
};
// The logarithms are worked out once each: a compiler's budget of steps
// for a constant expression (clang's) does not cover them worked out for
// every entry of the table below.
constexpr LogTable make_logs() {
  LogTable t{};
  for (int n = 0; n < 64; ++n) t.of[n] = constexpr_log(n);
  return t;
}
constexpr LogTable logs = make_logs();

struct ReductionTable {
  int8_t plies[64][64];
};
// The reduction of the n-th legal move at a depth, growing with the
// logarithms of both.
constexpr ReductionTable make_reductions() {
  ReductionTable t{};
  for (int d = 1; d < 64; ++d)
    for (int n = 1; n < 64; ++n) t.plies[d][n] = static_cast<int8_t>(0.75 + logs.of[d] * logs.of[n] / 2.25);
  return t;
}
constexpr ReductionTable reductions = make_reductions();

constexpr int late_move_count(int depth, bool improving) { return (3 + depth * depth) / (improving ? 1 : 2); }

inline int at_most(int a, int b) { return a < b ? a : b; }
inline int at_least(int a, int b) { return a > b ? a : b; }
inline int16_t clamp_score(int v, int low, int high) { return static_cast<int16_t>(v < low ? low : v > high ? high : v); }

int draw_score(Side side) { return side == computer_side ? contempt : -contempt; }

// Mate scores count from the root; the table keeps them from the node.
int score_to_table(int v, int ply) { return v > MATE_BOUND ? v + ply : v < -MATE_BOUND ? v - ply : v; }
int score_from_table(int v, int ply) { return v > MATE_BOUND ? v - ply : v < -MATE_BOUND ? v + ply : v; }

struct TableHit {
  bool found = false;
  PackedMove move = 0;
  int score = 0;
  int depth = 0;
  uint16_t flags = 0;
};

TableHit probe(const Position& pos, Side side, int ply) {
  if (!hash_enabled || tt_table == nullptr) return {};
  const TTEntry e = tt_slot(pos, side).load();
  if (e.lock != pos.position_lock || e.generation != current_tt_generation()) return {};
  // A lock collision may bring a move of another position.
  const PackedMove move = e.move != 0 && pos.side_at[move_from(e.move)] == side ? e.move : 0;
  return {true, move, score_from_table(e.score, ply), e.depth, e.flags};
}

void store(const Position& pos, Side side, int ply, int depth, int score, PackedMove move, uint16_t flags) {
  if (!hash_enabled || tt_table == nullptr) return;
  TTSlot& slot = tt_slot(pos, side);
  const TTEntry kept = slot.load();
  const bool current = kept.generation == current_tt_generation() && kept.lock != 0;
  if (current && tt_keeps_deeper && kept.lock != pos.position_lock && kept.depth > depth + TT_DEEPER_MARGIN)
    return;
  // A shallower bound keeps the move of a deeper entry of the position.
  if (move == 0 && current && kept.lock == pos.position_lock) move = kept.move;
  slot.store(TTEntry{pos.position_lock, move, flags, static_cast<int16_t>(score_to_table(score, ply)),
                     static_cast<int16_t>(depth), current_tt_generation()});
}

bool has_pieces(const Position& pos, Side side) {
  return pieces_value(pos.material[side], pos.pawn_material[side]) > 0;
}

bool king_attacked(const Position& pos, Side side) {
  return is_attacked(pos, pos.piece_squares[side][0], opponent_of[side]) != 0;
}

// The plies from the root to the mate of a mate score.
int mate_distance(int v) { return v > 0 ? mate_in(0) - v : v - mated_in(0); }

void copy_line(PackedMove* pv, const PackedMove* child, int ply, PackedMove m) {
  pv[ply] = m;
  int j = ply + 1;
  for (; j < MAX_PLY - 1 && child[j] != 0; ++j) pv[j] = child[j];
  pv[j] = 0;
}

// Moves that cut off gain history, those tried before them in vain lose it;
// the gain shrinks as the count nears its limit, so that it never leaves it.
void adjust_history(int16_t& h, int bonus) {
  const int b = clamp_score(bonus, -HISTORY_BONUS_MAX, HISTORY_BONUS_MAX);
  const int v = h + b - h * (b < 0 ? -b : b) / HISTORY_LIMIT;
  h = clamp_score(v, -HISTORY_LIMIT, HISTORY_LIMIT);
}

// The correction table's entry for the pawns of both sides.
int pawn_structure_index(const Position& pos) {
  const uint64_t mixed = pos.kind_squares[WHITE][PAWN] * 0x9E3779B97F4A7C15ull ^
                         (pos.kind_squares[BLACK][PAWN] + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<int>(mixed >> (64 - CORRECTION_BITS));
}

// Moves the correction toward what the search of a node of `depth` found
// beyond its corrected evaluation.
void update_correction(int16_t& correction, int depth, int searched, int corrected_eval) {
  const int weight = at_most(depth + 1, CORRECTION_MAX_WEIGHT);
  const int moved = (correction * 256 + (searched - corrected_eval) * CORRECTION_GRAIN * weight) / 256;
  correction = clamp_score(moved, -CORRECTION_LIMIT, CORRECTION_LIMIT);
}

// The search of one thread from one root.
class Searcher {
 public:
  Searcher(Position& pos, SearchThread& t, SelectiveState& s) : pos_(pos), t_(t), s_(s) {}

  int search(Side side, int ply, int depth, int alpha, int beta, PackedMove* pv, bool null_allowed);
  int quiesce(Side side, int ply, int alpha, int beta, PackedMove* pv, bool checks);
  int evaluate(Side side);
  int corrected_evaluation(Side side, int16_t correction);
  int root_window(Side side, int depth, int alpha, int beta, PackedMove* pv);

 private:
  bool enter(int ply);
  bool play_legal(Side side, const MoveEntry& e, UndoInfo& undo);
  int null_move(Side side, int ply, int depth, int beta, int eval);
  void reward_quiet(Side side, int ply, int depth, PackedMove best, const PackedMove* tried, int count);
  void adjust_quiet(Side side, int ply, PackedMove m, int bonus);

  Position& pos_;
  SearchThread& t_;
  SelectiveState& s_;
};

// Makes the move of `e`; false, with it taken back, when it leaves the own
// king attacked: the generator does not test legality.
inline bool Searcher::play_legal(Side side, const MoveEntry& e, UndoInfo& undo) {
  play_move(pos_, side, e, undo);
  // The child reads its table slot and its evaluation first: fetched now,
  // they arrive while the move is judged.
  prefetch_tt_slot(pos_, opponent_of[side]);
  prefetch_eval_cache(pos_);
  if (!king_attacked(pos_, side)) return true;
  take_back_move(pos_, side, e, undo);
  return false;
}

// Counts the node and reads the clock when it is due; false when the
// search has been stopped.
bool Searcher::enter(int ply) {
  ++t_.nodes;
  if (ply > t_.max_ply) t_.max_ply = static_cast<int16_t>(ply);
  if (t_.nodes > next_time_check && !search_quiet) {
    if (t_.helper)
      report_helper_nodes(t_.helper, t_.nodes);
    else
      check_clock(t_);
  }
  return !stop_search;
}

// The evaluation the classic search makes at a node it scores in full.
int Searcher::evaluate(Side side) {
  eval_work.en_prise_count[WHITE] = eval_work.en_prise_count[BLACK] = 0;
  if (is_bare_king_ending(pos_.material, pos_.pawn_material)) {
    bare_king_score(pos_, phase_weights, side);
  } else {
    ++t_.eval_count;
    evaluate_fully(pos_, eval_context, phase_weights, side);
  }
  return eval_work.node_score;
}

// The evaluation moved by the correction learnt for the position's pawns,
// kept short of the mate scores.
int Searcher::corrected_evaluation(Side side, int16_t correction) {
  return clamp_score(evaluate(side) + correction / CORRECTION_GRAIN, -MATE_BOUND + 1, MATE_BOUND - 1);
}

// The captures and queen promotions that do not lose material; at its
// first ply below a principal-variation node (`checks`) also the quiet
// moves that give check, so that a mate by a quiet check at the horizon of
// the line played is seen. In check, every evasion. Elsewhere the quiet
// checks are left out: generating and testing every move at each of the
// many leaves of null-window nodes cost more than the mates it found.
int Searcher::quiesce(Side side, int ply, int alpha, int beta, PackedMove* pv, bool checks) {
  if (!enter(ply)) return 0;
  pv[ply] = 0;
  const Side xside = opponent_of[side];
  const bool in_check = king_attacked(pos_, side);
  // A capture cannot repeat a position; the first node after a quiet move can.
  const int half_moves = pos_.last_game_index - pos_.last_irreversible;
  if (half_moves >= 4 && repetition_count(pos_) >= 1) return draw_score(side);
  if (half_moves >= 100 && !in_check) return draw_score(side);
  if (ply >= MAX_SEARCH_PLY || ply_start[ply] > MOVE_ARRAY_GUARD || pos_.last_game_index >= GAME_RECORD_SIZE - 2)
    return in_check ? draw_score(side) : evaluate(side);

  int best = -INFINITE;
  int stand = 0;
  if (in_check) {
    generate_moves(pos_, ply, side);
    order_moves(pos_, s_, side, ply, ply_start[ply], ply_start[ply + 1], 0);
  } else {
    stand = corrected_evaluation(side, s_.correction[side][pawn_structure_index(pos_)]);
    if (stand >= beta) return stand;
    if (stand > alpha) alpha = stand;
    best = stand;
    if (checks)
      generate_moves(pos_, ply, side);
    else
      generate_captures(pos_, ply, side, xside);
    order_captures(pos_, ply_start[ply], ply_start[ply + 1]);
  }
  const Square enemy_king = pos_.piece_squares[xside][0];
  const int first = ply_start[ply], end = ply_start[ply + 1];
  PackedMove child_pv[MAX_PLY];
  NextMove next(first, end);
  int legal = 0;
  for (int i = first; i < end; ++i) {
    next.bring(i);
    const MoveEntry e = move_list[i];
    if (!in_check) {
      const PieceKind promotion = promotion_of(e);
      if (promotion != NO_PIECE && promotion != QUEEN) continue;
      const bool quiet_check = !takes_piece(pos_, e) && promotion == NO_PIECE;
      if (quiet_check && ((e.flags & (MF_CASTLE | MF_EN_PASSANT)) ||
                          !checks_after(pos_, side, e.from, e.to, pos_.piece_at[e.from], enemy_king)))
        continue;
      // A capture that cannot lift the score to alpha is left out; a check may mate.
      const PieceKind victim = (e.flags & MF_EN_PASSANT) ? PAWN : pos_.piece_at[e.to];
      const int gain = piece_value[victim] + ((e.flags & MF_PROMOTE) ? piece_value[QUEEN] - piece_value[PAWN] : 0);
      if (!quiet_check && stand + gain + QUIESCENCE_DELTA <= alpha) continue;
      if (!exchange_at_least(pos_, e, 0)) continue;
    }
    UndoInfo undo;
    if (!play_legal(side, e, undo)) continue;
    ++legal;
    child_pv[ply + 1] = 0;
    const int v = -quiesce(xside, ply + 1, -beta, -alpha, child_pv, false);
    take_back_move(pos_, side, e, undo);
    if (stop_search) return 0;
    if (v > best) {
      best = v;
      if (v > alpha) {
        alpha = v;
        copy_line(pv, child_pv, ply, pack_entry(e));
        if (v >= beta) break;
      }
    }
  }
  if (in_check && legal == 0) return mated_in(ply);
  return best;
}

// The null move: the side to move passes, and a search of the opponent's
// reply, reduced, still fails high. Returns a score >= beta to cut off, or
// below it.
int Searcher::null_move(Side side, int ply, int depth, int beta, int eval) {
  const int reduction = 3 + depth / 4 + at_most((eval - beta) / 200, 2);
  const int16_t ep = pos_.ep_square, last_to = pos_.last_to, irreversible = pos_.last_irreversible;
  // This node has generated nothing yet: the reply's moves go where its own would.
  ply_start[ply + 1] = ply_start[ply];
  pos_.ep_square = -1;
  pos_.last_to = -1;
  // No position before the pass repeats one after it: it is no move of the game.
  pos_.last_irreversible = pos_.last_game_index;
  s_.null_at[ply] = true;
  s_.move_at[ply] = 0;
  PackedMove child_pv[MAX_PLY];
  child_pv[ply + 1] = 0;
  int v = -search(opponent_of[side], ply + 1, depth - 1 - reduction, -beta, -beta + 1, child_pv, false);
  s_.null_at[ply] = false;
  pos_.ep_square = ep;
  pos_.last_to = last_to;
  pos_.last_irreversible = irreversible;
  if (stop_search || v < beta) return v;
  // A pass proves no mate.
  if (v > MATE_BOUND) v = beta;
  if (depth < NULL_VERIFY_DEPTH) return v;
  PackedMove line[MAX_PLY];
  const int verified = search(side, ply, depth - reduction, beta - 1, beta, line, false);
  return verified >= beta ? v : verified;
}

// The history and continuation entries of the quiet move `m` at `ply`
// gain `bonus` (or lose it).
void Searcher::adjust_quiet(Side side, int ply, PackedMove m, int bonus) {
  const int from = move_from(m), to = move_to(m);
  adjust_history(s_.history[side][from][to], bonus);
  const PieceKind kind = pos_.piece_at[from];
  for (int back = 0; back < 2; ++back) {
    int previous_kind, previous_to;
    if (previous_move(s_, ply, back, previous_kind, previous_to))
      adjust_history(s_.continuation[side][back][previous_kind][previous_to][kind][to], bonus);
  }
}

void Searcher::reward_quiet(Side side, int ply, int depth, PackedMove best, const PackedMove* tried, int count) {
  const int bonus = HISTORY_BONUS_SCALE * depth * depth;
  adjust_quiet(side, ply, best, bonus);
  for (int i = 0; i < count; ++i)
    if (tried[i] != best) adjust_quiet(side, ply, tried[i], -bonus);
  if (s_.killers[ply][0] != best) {
    s_.killers[ply][1] = s_.killers[ply][0];
    s_.killers[ply][0] = best;
  }
  if (ply > 1 && !s_.null_at[ply - 1] && s_.move_at[ply - 1] != 0)
    s_.counter[side][s_.mover_at[ply - 1]][move_to(s_.move_at[ply - 1])] = best;
}

int Searcher::search(Side side, int ply, int depth, int alpha, int beta, PackedMove* pv, bool null_allowed) {
  if (depth <= 0) return quiesce(side, ply, alpha, beta, pv, beta - alpha > 1);
  if (!enter(ply)) return 0;
  pv[ply] = 0;
  const Side xside = opponent_of[side];
  const bool pv_node = beta - alpha > 1;
  const bool in_check = king_attacked(pos_, side);
  const int half_moves = pos_.last_game_index - pos_.last_irreversible;
  if (half_moves >= 4 && repetition_count(pos_) >= 1) return draw_score(side);
  // In check on the hundredth half-move a mate still counts: the moves decide.
  if (half_moves >= 100 && !in_check) return draw_score(side);
  // No line from here beats a mate at the next move, nor loses by more than a mate here.
  alpha = at_least(alpha, mated_in(ply));
  beta = at_most(beta, mate_in(ply));
  if (alpha >= beta) return alpha;
  if (ply >= MAX_SEARCH_PLY || ply_start[ply] > MOVE_ARRAY_GUARD || pos_.last_game_index >= GAME_RECORD_SIZE - 2)
    return in_check ? draw_score(side) : evaluate(side);

  const TableHit hit = probe(pos_, side, ply);
  if (hit.found) ++t_.tt_hits;
  // Near the fifty-move mark the table may not know that a line draws.
  if (hit.found && !pv_node && hit.depth >= depth && half_moves < 90 &&
      ((hit.flags & TT_EXACT) || ((hit.flags & TT_LOWER) && hit.score >= beta) ||
       ((hit.flags & TT_UPPER) && hit.score <= alpha)))
    return hit.score;

  // The evaluation, corrected by what searches found of the same pawns;
  // then bounded by the table's score where that is nearer.
  int eval = NO_EVAL, static_eval = NO_EVAL;
  int16_t& correction = s_.correction[side][pawn_structure_index(pos_)];
  if (!in_check) {
    static_eval = eval = corrected_evaluation(side, correction);
    if (hit.found && hit.score > -MATE_BOUND && hit.score < MATE_BOUND &&
        (((hit.flags & TT_LOWER) && hit.score > eval) || ((hit.flags & TT_UPPER) && hit.score < eval)))
      eval = hit.score;
  }
  s_.eval_at[ply] = static_cast<int16_t>(eval);
  const bool improving = !in_check && ply >= 3 && s_.eval_at[ply - 2] != NO_EVAL && eval > s_.eval_at[ply - 2];
  s_.killers[ply + 1][0] = s_.killers[ply + 1][1] = 0;

  if (!pv_node && !in_check && beta < MATE_BOUND && beta > -MATE_BOUND) {
    if (depth <= REVERSE_FUTILITY_DEPTH && eval - REVERSE_FUTILITY_MARGIN * (depth - improving) >= beta)
      return eval;
    if (null_allowed && depth >= NULL_MIN_DEPTH && eval >= beta && !s_.null_at[ply - 1] && has_pieces(pos_, side)) {
      const int v = null_move(side, ply, depth, beta, eval);
      if (stop_search) return 0;
      if (v >= beta) return v;
    }
  }

  // Without a move from the table the order is a guess, and the search
  // that follows fills the table: a ply less.
  if (depth >= IIR_DEPTH && hit.move == 0) --depth;

  generate_moves(pos_, ply, side);
  const int first = ply_start[ply], end = ply_start[ply + 1];
  order_moves(pos_, s_, side, ply, first, end, hit.move);
  const int original_alpha = alpha;
  int best = -INFINITE;
  PackedMove best_move = 0;
  // Whether the best move so far neither takes nor promotes.
  bool quiet_best = true;
  int legal = 0, quiets = 0;
  PackedMove tried[64];
  PackedMove child_pv[MAX_PLY];
  NextMove next(first, end);
  for (int i = first; i < end; ++i) {
    next.bring(i);
    const MoveEntry e = move_list[i];
    const PackedMove m = pack_entry(e);
    // A pawn's step to the seventh rank threatens to promote: never reduced or pruned.
    const bool quiet = is_plain_quiet_key(e.score) && !(e.flags & MF_PAWN_SEVENTH);
    const bool bad_capture = e.score < -HISTORY_LIMIT && e.score > KEY_UNDER_PROMOTION;
    const bool may_prune = !in_check && legal > 0 && best > -MATE_BOUND;
    if (may_prune && bad_capture && depth <= BAD_CAPTURE_PRUNING_DEPTH &&
        !exchange_at_least(pos_, e, -100 * depth))
      continue;
    const PieceKind mover = pos_.piece_at[e.from];
    // A quiet move these rules prune unless it gives check is judged
    // before it is made, by the board's test of a check; castling (the
    // rook may give it) and en passant are made to be judged. One left out
    // unmade counts as the legal move it nearly always is: the count only
    // numbers the later moves for their reductions.
    const bool prunable =
        may_prune && quiet &&
        ((depth <= LATE_MOVE_PRUNING_DEPTH && quiets >= late_move_count(depth, improving)) ||
         (depth <= FUTILITY_DEPTH && eval + FUTILITY_BASE + FUTILITY_STEP * depth <= alpha));
    if (prunable && !(e.flags & (MF_CASTLE | MF_EN_PASSANT)) &&
        !checks_after(pos_, side, e.from, e.to, mover, pos_.piece_squares[xside][0])) {
      ++legal;
      continue;
    }
    UndoInfo undo;
    if (!play_legal(side, e, undo)) continue;
    ++legal;
    const bool gives_check = king_attacked(pos_, xside);
    if (prunable && !gives_check) {
      take_back_move(pos_, side, e, undo);
      continue;
    }
    s_.move_at[ply] = m;
    s_.mover_at[ply] = mover;
    s_.null_at[ply] = false;
    const int new_depth = depth - 1 + (gives_check ? 1 : 0);
    child_pv[ply + 1] = 0;
    int v;
    if (legal == 1) {
      v = -search(xside, ply + 1, new_depth, -beta, -alpha, child_pv, true);
    } else {
      int r = 0;
      if (depth >= LMR_MIN_DEPTH && quiet && !in_check && !gives_check) {
        r = reductions.plies[at_most(depth, 63)][at_most(legal, 63)];
        r += improving ? 0 : 1;
        r -= pv_node ? 1 : 0;
        r -= e.score / 5000;
        r = at_least(0, at_most(r, new_depth - 1));
      }
      v = -search(xside, ply + 1, new_depth - r, -alpha - 1, -alpha, child_pv, true);
      if (v > alpha && r > 0 && !stop_search)
        v = -search(xside, ply + 1, new_depth, -alpha - 1, -alpha, child_pv, true);
      if (v > alpha && v < beta && !stop_search)
        v = -search(xside, ply + 1, new_depth, -beta, -alpha, child_pv, true);
    }
    take_back_move(pos_, side, e, undo);
    if (stop_search) return 0;
    if (quiet && quiets < 64) tried[quiets++] = m;
    if (v > best) {
      best = v;
      best_move = m;
      quiet_best = !takes_piece(pos_, e) && !(e.flags & MF_PROMOTE);
      if (v > alpha) {
        alpha = v;
        copy_line(pv, child_pv, ply, m);
        if (v >= beta) break;
      }
    }
  }
  if (legal == 0) return in_check ? mated_in(ply) : draw_score(side);
  if (half_moves >= 100) return draw_score(side);
  if (best >= beta && best_move != 0 && quiet_best) reward_quiet(side, ply, depth, best_move, tried, quiets);
  const uint16_t flags = best >= beta ? TT_LOWER : best > original_alpha ? TT_EXACT : TT_UPPER;
  // A capture's gain is no error of the evaluation, and a bound on the
  // wrong side of it says nothing of its size.
  if (!in_check && quiet_best && best > -MATE_BOUND && best < MATE_BOUND &&
      !(flags == TT_LOWER && best <= static_eval) && !(flags == TT_UPPER && best >= static_eval))
    update_correction(correction, depth, best, static_eval);
  store(pos_, side, ply, depth, best, best > original_alpha ? best_move : 0, flags);
  return best;
}

// Brings the entry at i to the first slot, the others moving down one, so
// that the list keeps the order of the moves searched.
void bring_to_front(int first, int i) {
  const MoveEntry moved = move_list[i];
  for (int k = i; k > first; --k) move_list[k] = move_list[k - 1];
  move_list[first] = moved;
}

// What the rules make of the root move just made by `side`: a mate, a
// draw, or nothing final (0). Sets the entry's flags and *score.
bool judge_root_move(Position& pos, Side side, MoveEntry& entry, int* score) {
  const Side xside = opponent_of[side];
  const bool checks = king_attacked(pos, xside);
  const bool replies = has_legal_move(pos, xside, 2);
  if (!replies && checks) {
    *score = mate_in(1);
    entry.flags |= MF_FINAL;
    return true;
  }
  const bool fifty_moves = pos.last_game_index - pos.last_irreversible >= 100;
  if (!replies || repetition_count(pos) >= 2 || fifty_moves) {
    *score = draw_score(side);
    entry.flags |= MF_DRAW | MF_FINAL;
    return true;
  }
  return false;
}

int Searcher::root_window(Side side, int depth, int alpha, int beta, PackedMove* pv) {
  const Side xside = opponent_of[side];
  const int first = ply_start[1], end = ply_start[2];
  int best = -INFINITE;
  int legal = 0;
  PackedMove child_pv[MAX_PLY];
  for (int i = first; i < end; ++i) {
    MoveEntry& entry = move_list[i];
    // A later variation (MultiPV) is timed and reported by its caller.
    if (i > first && !t_.helper && t_.root_line == 0)
      root_time_rule(clamp_score(best, -INFINITE, INFINITE), clamp_score(alpha, -INFINITE, INFINITE), entry.score);
    if (!t_.helper && !search_quiet && !(entry.flags & MF_FINAL))
      report_root_move(pack_entry(entry), i - first + 1 + t_.root_line);
    int v = entry.score;
    child_pv[2] = 0;
    if (!(entry.flags & MF_FINAL)) {
      const PieceKind mover = pos_.piece_at[entry.from];
      const bool quiet = !takes_piece(pos_, entry) && !(entry.flags & (MF_PROMOTE | MF_PAWN_SEVENTH));
      UndoInfo undo;
      play_move(pos_, side, entry, undo);
      if (king_attacked(pos_, side)) {
        v = mated_in(1);
        entry.flags |= MF_FINAL;
      } else if (!judge_root_move(pos_, side, entry, &v)) {
        ++legal;
        const bool gives_check = king_attacked(pos_, xside);
        s_.move_at[1] = pack_entry(entry);
        s_.mover_at[1] = mover;
        s_.null_at[1] = false;
        const int new_depth = depth - 1 + (gives_check ? 1 : 0);
        if (legal == 1) {
          v = -search(xside, 2, new_depth, -beta, -alpha, child_pv, true);
        } else {
          int r = 0;
          if (depth >= LMR_MIN_DEPTH && quiet && !gives_check && legal > 3)
            r = at_least(0, at_most(reductions.plies[at_most(depth, 63)][at_most(legal, 63)] - 1, new_depth - 1));
          v = -search(xside, 2, new_depth - r, -alpha - 1, -alpha, child_pv, true);
          if (v > alpha && r > 0 && !stop_search) v = -search(xside, 2, new_depth, -alpha - 1, -alpha, child_pv, true);
          if (v > alpha && v < beta && !stop_search) v = -search(xside, 2, new_depth, -beta, -alpha, child_pv, true);
        }
      }
      take_back_move(pos_, side, entry, undo);
      // A stopped search leaves the move the score it had.
      if (stop_search) return best;
      entry.score = static_cast<int16_t>(v);
      // A mate is final once it is the exact score, not a bound, and no
      // shorter one can lie beyond the depth searched: one found deeper,
      // through extensions, leaves the deepening to look for a shorter.
      if (is_mate_score(v) && alpha < v && v < beta && mate_distance(v) <= depth) entry.flags |= MF_FINAL;
    }
    root_move_scored = 1;
    if (v > best) {
      best = v;
      if (v > alpha) {
        copy_line(pv, child_pv, 1, pack_entry(entry));
        bring_to_front(first, i);
        if (iteration_depth > 2 && !t_.helper && t_.root_line == 0 && running_limits->lines == 1)
          report_thinking_line(static_cast<int16_t>(v), pv, v >= beta ? '+' : '&');
        if (v >= beta) return v;
        alpha = v;
      }
    }
  }
  return best;
}

}  // namespace

int16_t selective_root(Position& pos, SearchThread& t, SelectiveState& s, Side side, int depth, int16_t alpha,
                       int16_t beta, PackedMove* pv_out, int16_t* rep_out) {
  Searcher searcher(pos, t, s);
  ++t.nodes;
  if (t.max_ply < 1) t.max_ply = 1;
  *rep_out = repetition_count(pos);
  if (depth <= 1) {
    // A new search: the history of the last one still orders, at half weight.
    for (auto& by_side : s.history)
      for (auto& from : by_side)
        for (int16_t& h : from) h = static_cast<int16_t>(h / 2);
    for (auto& k : s.killers) k[0] = k[1] = 0;
    s.best_stable_for = 0;
    s.last_best = 0;
  }
  s.null_at[0] = s.null_at[1] = false;
  s.eval_at[1] = static_cast<int16_t>(king_attacked(pos, side) ? NO_EVAL : searcher.evaluate(side));
  int low = -INFINITE, high = INFINITE;
  int window = ASPIRATION_WINDOW;
  const int previous = s.last_root_score;
  if (depth >= ASPIRATION_MIN_DEPTH && !is_mate_score(previous)) {
    low = at_least(previous - window, -INFINITE);
    high = at_most(previous + window, INFINITE);
  }
  int v = 0;
  for (;;) {
    v = searcher.root_window(side, depth, low, high, pv_out);
    if (stop_search) break;
    if (v <= low && low > -INFINITE) {
      high = (low + high) / 2;
      low = at_least(v - window, -INFINITE);
    } else if (v >= high && high < INFINITE) {
      high = at_most(v + window, INFINITE);
    } else {
      break;
    }
    window *= 2;
  }
  if (!stop_search) {
    s.last_root_score = static_cast<int16_t>(v);
    const PackedMove chosen = pack_entry(move_list[ply_start[1]]);
    s.best_stable_for = chosen == s.last_best ? static_cast<int16_t>(s.best_stable_for + 1) : 0;
    s.last_best = chosen;
  }
  return clamp_score(v, alpha, beta);
}

void selective_later_root(Position& pos, SearchThread& t, SelectiveState& s, Side side, int depth,
                          PackedMove* pv_out, int16_t* rep_out) {
  Searcher searcher(pos, t, s);
  ++t.nodes;
  *rep_out = repetition_count(pos);
  s.null_at[0] = s.null_at[1] = false;
  s.eval_at[1] = static_cast<int16_t>(king_attacked(pos, side) ? NO_EVAL : searcher.evaluate(side));
  searcher.root_window(side, depth, -INFINITE, INFINITE, pv_out);
}

void selective_time_rule(SelectiveState& s) {
  if (s.best_stable_for >= 4)
    bonus_time -= time_target / 2;
  else if (s.best_stable_for >= 2)
    bonus_time -= time_target / 4;
}
