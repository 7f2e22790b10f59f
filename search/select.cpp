#include "search/select.h"

#include <cstdlib>

#include "board/attack.h"
#include "board/legal.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/ordering.h"
#include "board/settings.h"
#include "board/state.h"
#include "board/tables.h"
#include "eval/analysis.h"
#include "eval/evaluate.h"
#include "search/alphabeta.h"
#include "search/clock.h"
#include "search/hooks.h"
#include "search/selective.h"
#include "search/thread.h"
#include "search/threads.h"
#include "search/tt.h"
#include "search/variations.h"

std::atomic<int> stop_search = 0;
constinit thread_local int16_t iteration_depth = 0;
int16_t max_depth = 29;
SearchSettings search_settings;

LevelPlay strength_setting_play() { return search_settings.strength_limited ? level_play(search_settings.strength_elo) : LevelPlay{}; }

bool selective_search_runs() { return running_limits->selective && !running_limits->level.weakens(); }
PackedMove hint_move;
int16_t root_score;
int16_t root_alpha;
int16_t root_beta;
int16_t root_repetitions;
int16_t score_average;
int16_t score_margin;
int16_t window_below = 90;
int16_t window_above = 90;
constinit thread_local int16_t search_quiet = 0;
constinit thread_local int16_t root_move_scored = 0;
int16_t move_verdict;
int16_t engine_resigned;
int16_t search_abandoned;

namespace {

// Between searches: no limit but the deepest iteration.
const SearchLimits no_limits{};

}  // namespace

const SearchLimits* running_limits = &no_limits;

namespace {

// The limits of one search are its caller's from its start to its end.
class RunningLimits {
 public:
  explicit RunningLimits(const SearchLimits& limits) : before_(running_limits) {
    running_limits = &limits;
  }
  ~RunningLimits() { running_limits = before_; }
  RunningLimits(const RunningLimits&) = delete;
  RunningLimits& operator=(const RunningLimits&) = delete;

 private:
  const SearchLimits* before_;
};

bool book_is_on() {
  return running_limits->book && running_limits->root_moves == RootMoves::ALL &&
         search_hooks.book_is_on && search_hooks.book_is_on() &&
         search_hooks.book_choice;
}

int16_t clamp16(int v) {
  if (v > INT16_MAX) return INT16_MAX;
  if (v < INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(v);
}

int root_count() { return ply_start[2] - ply_start[1]; }

// The root searched by the engine's thread, its line into the thread's
// root_pv.
int16_t search_root(Position& pos, Side side, int depth, int16_t alpha, int16_t beta) {
  if (selective_search_runs())
    return selective_root(pos, search_thread, selective_state, side, depth, alpha, beta,
                          search_thread.root_pv, &root_repetitions);
  return alpha_beta(pos, search_thread, side, 1, depth, alpha, beta, search_thread.root_pv,
                    &root_repetitions);
}

bool root_has_legal_move(Position& pos, Side side) { return list_has_legal_move(pos, side, ply_start[1], ply_start[2]); }

bool is_stalemated(Position& pos, Side side) {
  return !root_has_legal_move(pos, side) && !is_attacked(pos, pos.piece_squares[side][0], opponent_of[side]);
}

// An interrupt can stop the first iteration before slot 0 has a score; a
// search of depth 1 then gives it one. It cannot be stopped itself: the
// clock and the input are not read at depth 1, and a second interrupt
// ends the program instead.
void score_a_root_move(Position& pos, Side side) {
  if (root_move_scored) return;
  stop_search = 0;
  iteration_depth = 1;
  search_root(pos, side, 1, -FULL_WINDOW, FULL_WINDOW);
}

// Root moves that lose are all below the first window and never replace
// the first move: when that one is illegal, the best legal move takes its
// place. Every legal move has its score from the first iteration.
void bring_legal_move_first(Position& pos, Side side) {
  if (is_legal_move(pos, side, move_list[ply_start[1]])) return;
  int best = -1;
  for (int i = ply_start[1] + 1; i < ply_start[2]; ++i)
    if (is_legal_move(pos, side, move_list[i]) && (best < 0 || move_list[i].score > move_list[best].score))
      best = i;
  if (best < 0) return;
  const MoveEntry t = move_list[ply_start[1]];
  move_list[ply_start[1]] = move_list[best];
  move_list[best] = t;
}

int16_t draw_score_for(Side side) {
  return side == computer_side ? contempt : static_cast<int16_t>(-contempt);
}

// The reply the engine expects, when the line it found gets that far. An
// iteration stopped before its first root move had a score has cleared
// only the line's first move: the rest is still the line of slot 0's move
// from the iteration before.
PackedMove expected_reply(Position& pos, Side side) {
  const PackedMove* pv = search_thread.root_pv;
  PackedMove line[3] = {0, pv[1], pv[2]};
  if (line[1] == 0 && root_count() > 0) line[1] = pack_entry(move_list[ply_start[1]]);
  return legal_line_length(pos, side, line, 2, 2) == 2 ? line[2] : 0;
}

// The score of root slot 1; a list with a single move has none, which
// counts as a lost second move, so the only move is played at once.
int16_t second_root_score() {
  return root_count() >= 2 ? move_list[ply_start[1] + 1].score : NO_SCORE;
}

// The principal variation of the last root search becomes the hint line.
void copy_pv_to_hints() {
  const int last = iteration_depth < MAX_PLY - 1 ? iteration_depth : MAX_PLY - 1;
  for (int i = 1; i <= last; ++i) ordering.pv_hint[i] = search_thread.root_pv[i];
}

bool in_root_set(const SearchLimits& limits, PackedMove m) {
  for (int i = 0; i < limits.root_set_count; ++i)
    if (limits.root_set[i] == m) return true;
  return false;
}

// Keeps of the root list the moves the limits allow, in their order; the
// helpers copy the list as it is left here, so they search the same moves.
void restrict_root_moves(const SearchLimits& limits) {
  if (limits.root_moves == RootMoves::ALL) return;
  const bool only = limits.root_moves == RootMoves::ONLY;
  int kept = ply_start[1];
  for (int i = ply_start[1]; i < ply_start[2]; ++i)
    if (in_root_set(limits, pack_entry(move_list[i])) == only) move_list[kept++] = move_list[i];
  ply_start[2] = static_cast<int16_t>(kept);
}

// Steps before the iterations: time budget, root evaluation and, for a
// fresh search, clean tables and the sorted root list.
// The position the root list was generated for. A search that goes on from
// an earlier one (a ponder search whose predicted move was played, an
// analysis the input left alone) reuses that list; any other position
// needs its own, or the search would make moves of another board.
struct RootListOwner {
  uint32_t key = 0, lock = 0;
  int16_t side = -1, record_length = -1;
  bool operator==(const RootListOwner&) const = default;
};
RootListOwner root_list_owner;

// Whether the entries of the table are the selective search's own.
bool table_from_selective = false;

// The record's length tells positions apart while hashing is off, when the
// hash words do not follow the moves.
RootListOwner current_root(const Position& pos, Side side) {
  return {pos.position_key, pos.position_lock, side, static_cast<int16_t>(pos.last_game_index + 1)};
}

void begin_search(Position& pos, Side side, MoveMode mode) {
  if (iteration_depth != 0 && !(root_list_owner == current_root(pos, side))) iteration_depth = 0;
  // A list kept from a search that went on may hold moves this one leaves out.
  if (running_limits->root_moves != RootMoves::ALL) iteration_depth = 0;
  stop_search = 0;
  if (mode == MoveMode::PLAY) pos.side_to_move = side;
  compute_time_target(side, mode, *running_limits);
  bonus_time = 0;

  prepare_evaluation(pos, eval_context, phase_weights);
  // Only this call's pieces should count for the multi-en-prise penalty.
  eval_work.en_prise_count[WHITE] = eval_work.en_prise_count[BLACK] = 0;
  int16_t root_eval = 0;
  static_score(pos, eval_context, phase_weights, eval_work, side, root_eval);
  search_thread.ply_positional[0] = static_cast<int16_t>(-root_eval);

  if (iteration_depth != 0) return;

  forget_variations();
  // The selective search keeps its table from one search to the next; the
  // classic one starts afresh, and its entries, scored with its depth
  // bonus, are never read by the other.
  if (!(selective_search_runs() && table_from_selective)) clear_tt();
  table_from_selective = selective_search_runs();
  report_clock_line(side);
  ordering = OrderingTables{};
  pos.last_to = -1;
  if (mode == MoveMode::PLAY) hint_move = 0;
  for (int i = 0; i < MAX_PLY; ++i) search_thread.root_pv[i] = 0;
  root_alpha = -FULL_WINDOW;
  root_beta = FULL_WINDOW;
  root_repetitions = 0;

  ply_start[1] = 0;
  generate_moves(pos, 1, side);
  restrict_root_moves(*running_limits);
  root_list_owner = current_root(pos, side);
  for (int i = ply_start[1]; i < ply_start[2]; ++i) pick_best(i, ply_start[2] - 1);
  root_move_scored = 0;
  if (root_count() == 0) {
    // No move at all: nothing to search, and slot 0 must not offer a stale
    // move from an earlier search.
    move_list[0] = MoveEntry{0, 0, static_cast<int16_t>(mated_in(1)), MF_FINAL};
    stop_search = 1;
    root_move_scored = 1;
  } else if (is_stalemated(pos, side)) {
    // A draw: no search would find a move, nor should it score a mate.
    move_list[0].score = 0;
    move_list[0].flags |= MF_DRAW | MF_FINAL;
    stop_search = 1;
    root_move_scored = 1;
  } else if (book_is_on()) {
    search_hooks.book_choice(pos);
    if (book_is_on()) {
      stop_search = 1;
      root_move_scored = 1;
    }
  }
  search_thread.nodes = search_thread.eval_count = search_thread.tt_hits = next_time_check = 0;
  search_thread.max_ply = 0;
  score_average = 0;
  score_margin = 20;
}

// Fuzzing builds search shallowly so that one input runs in milliseconds.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr int16_t DEPTH_LIMIT = 3;
#else
constexpr int16_t DEPTH_LIMIT = MAX_PLY - 1;
#endif

// The helper threads search beside the engine's own for as long as it does.
class HelperSearch {
 public:
  HelperSearch(const Position& pos, Side side, int depth_limit) {
    if (!stop_search) start_helpers(pos, side, depth_limit);
  }
  ~HelperSearch() { stop_helpers(); }
  HelperSearch(const HelperSearch&) = delete;
  HelperSearch& operator=(const HelperSearch&) = delete;
};

void iterate(Position& pos, Side side) {
  const int16_t depth = running_limits->depth;
  const int16_t depth_limit = depth < DEPTH_LIMIT ? depth : DEPTH_LIMIT;
  const HelperSearch helpers(pos, side, depth_limit);
  while (!stop_search && iteration_depth < depth_limit) {
    ++iteration_depth;
    int16_t score = search_root(pos, side, iteration_depth, root_alpha, root_beta);
    copy_pv_to_hints();
    if (score < root_alpha && !stop_search) {
      bonus_time = 10 * time_target;
      clear_tt();
      score = search_root(pos, side, iteration_depth, -FULL_WINDOW, root_beta);
    }
    if (score > root_beta && !stop_search && !(move_list[0].flags & MF_FINAL)) {
      bonus_time = 0;
      clear_tt();
      score = search_root(pos, side, iteration_depth, root_alpha, FULL_WINDOW);
    }
    if (!stop_search)
      for (int i = ply_start[1] + 1; i < ply_start[2]; ++i) pick_best(i, ply_start[2] - 1);
    // A level searches its candidates, and reports the lines asked for.
    const int lines = running_limits->lines;
    const int wanted = lines > running_limits->level.candidates ? lines : running_limits->level.candidates;
    const int found = wanted > 1 && !stop_search ? search_variations(pos, side, iteration_depth, wanted) : 1;
    root_score = move_list[0].score;
    // Only a finished iteration is reported as one: a stopped one has no
    // line of its depth, and its new best moves have had lines of their own.
    if (!stop_search && lines > 1)
      report_variations(found < lines ? found : lines);
    else if (!stop_search)
      report_thinking_line(root_score, search_thread.root_pv, '.');
    copy_pv_to_hints();

    const int16_t second = second_root_score();
    end_of_iteration_time_rules(root_score, second);
    if (selective_search_runs()) selective_time_rule(selective_state);
    // A mate in slot 0 is final; a draw is final for its own move only, and
    // a deeper iteration may find another move that wins.
    const uint16_t slot0 = move_list[0].flags;
    if (((slot0 & MF_FINAL) && !(slot0 & MF_DRAW)) || second < -MATE_BOUND) stop_search = 1;
    elapsed_stop_rule();
    if (!stop_search) {
      search_thread.saved_score[0] = root_score;
      score_average =
          score_average == 0 ? root_score : static_cast<int16_t>((root_score + score_average) / 2);
    }
    score_margin = clamp16(std::abs(score_average / 12) + 20);
    root_beta = clamp16(root_score + window_above);
    const int low = score_average < root_score ? score_average : root_score;
    root_alpha = clamp16(low - window_below - score_margin);
  }
}

// Plays the chosen move of `side`, unless it leaves the engine so far
// behind that it resigns: a move that draws by the rules is still played
// and claimed, any other below RESIGN_SCORE is taken back, so that the
// board stays the one the opponent sees. Returns whether the move stands.
bool play_unless_resigning(Position& pos, Side side, const MoveEntry& chosen) {
  const MoveSideEffects before = save_side_effects(pos);
  UndoInfo undo;
  play_move(pos, side, chosen, undo);
  move_verdict = verdict_on_board(pos, opponent_of[side], 2);
  if (is_draw(static_cast<Verdict>(move_verdict)) || chosen.score >= RESIGN_SCORE) {
    entry_to_text(pos, chosen);
    return true;
  }
  take_back_move(pos, side, chosen, undo);
  restore_side_effects(pos, before);
  move_text[0] = 0;
  move_verdict = PLAY_ON;
  engine_resigned = 1;
  return false;
}

}  // namespace

void pick_best(int first, int last) {
  if (first >= last) return;
  int top = first;
  for (int i = first + 1; i <= last; ++i)
    if (move_list[i].score > move_list[top].score) top = i;
  if (top == first) return;
  const MoveEntry t = move_list[first];
  move_list[first] = move_list[top];
  move_list[top] = t;
}

SearchLimits settings_limits() {
  SearchLimits limits;
  limits.depth = max_depth;
  limits.lines = search_settings.lines;
  limits.selective = search_settings.selective;
  return limits;
}

int16_t choose_move(Position& pos, Side side, MoveMode mode) { return choose_move(pos, side, mode, settings_limits()); }

int16_t choose_move(Position& pos, Side side, MoveMode mode, const SearchLimits& limits) {
  // The record keeps GAME_MOVES_MAX half-moves; a full game ends here.
  if (mode == MoveMode::PLAY && pos.last_game_index + 1 >= GAME_MOVES_MAX) {
    quit_requested = 1;
    return 0;
  }
  const RunningLimits running(limits);
  begin_search(pos, side, mode);
  iterate(pos, side);
  score_a_root_move(pos, side);
  if (root_count() > 0) bring_legal_move_first(pos, side);
  if (mode == MoveMode::PLAY && limits.level.weakens()) play_level_choice(limits.level);

  root_score = move_list[0].score;
  if (mode == MoveMode::SEARCH_ONLY) return 0;
  // A line such as "force" or "result" ended the turn during the search:
  // the game goes on without this move (the interpreter clears the flag).
  // The program ending meanwhile plays nothing either, as after "quit".
  if (search_abandoned || termination_requested) {
    iteration_depth = 0;
    return 0;
  }

  if (!book_is_on()) hint_move = expected_reply(pos, side);
  update_elapsed(true);

  const MoveEntry chosen = move_list[0];
  const bool can_move = root_has_legal_move(pos, side);
  // The position standing for the third time may be claimed before moving;
  // the engine does so unless its move promises more than a draw.
  const bool claims_now = can_move && root_repetitions >= 2 && root_score <= draw_score_for(side);
  bool moved = false;
  engine_resigned = 0;
  if (can_move && !claims_now) {
    moved = play_unless_resigning(pos, side, chosen);
  } else {
    move_text[0] = 0;
    move_verdict = claims_now ? THREEFOLD : is_stalemated(pos, side) ? STALEMATE : CHECKMATE;
  }
  report_move();

  if (engine_resigned) hint_move = 0;  // the reply to a move not played
  if (move_verdict == CHECKMATE || move_verdict == STALEMATE) {
    game_over = 1;
    hint_move = 0;
  } else if (game_over) {
    hint_move = 0;
  }
  if (moved) {
    GameRecordEntry& rec = pos.game_record[pos.last_game_index];
    rec.score = root_score;
    rec.depth = iteration_depth;
    rec.time = clamp16(elapsed);
    rec.nodes = search_thread.nodes;
  }
  if (time_control_mode != 0) {
    clock_left[side] -= elapsed + move_overhead;
    if (--moves_left[side] == 0) reset_clocks();
  }

  if (is_draw(static_cast<Verdict>(move_verdict)) && engine_plays_both) quit_requested = 1;
  if (pos.last_game_index + 1 >= GAME_MOVES_MAX) quit_requested = 1;
  pos.side_to_move = opponent_of[side];
  iteration_depth = 0;
  return 0;
}

int64_t search_fixed_depth(Position& pos, Side side, int16_t depth) {
  // No time limit: the rules that lengthen or cut the budget never fire.
  // Every position is searched, the book's too.
  SearchLimits limits;
  limits.depth = depth;
  limits.infinite = true;
  limits.book = false;
  limits.selective = search_settings.selective;
  const RunningLimits running(limits);
  search_quiet = 1;
  iteration_depth = 0;
  // From an empty table, whichever search runs.
  table_from_selective = false;
  begin_search(pos, side, MoveMode::PLAY);
  lift_time_limit();
  elapsed = 0;
  iterate(pos, side);
  iteration_depth = 0;
  search_quiet = 0;
  return searched_nodes();
}

PackedMove search_for_gui(Position& pos, Side side, const SearchLimits& limits, PackedMove* reply) {
  const RunningLimits running(limits);
  iteration_depth = 0;
  begin_search(pos, side, MoveMode::PLAY);
  if (limits.infinite) lift_time_limit();
  iterate(pos, side);
  score_a_root_move(pos, side);
  if (root_count() > 0) bring_legal_move_first(pos, side);
  if (limits.level.weakens()) play_level_choice(limits.level);
  root_score = move_list[0].score;
  const bool legal = root_count() > 0 && is_legal_move(pos, side, move_list[0]);
  const bool line_from_best = legal && search_thread.root_pv[1] == pack_entry(move_list[0]);
  *reply = line_from_best && !book_is_on() ? expected_reply(pos, side) : 0;
  iteration_depth = 0;
  return legal ? pack_entry(move_list[0]) : 0;
}
