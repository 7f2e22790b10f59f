#include "search/clock.h"

#include <chrono>

#include "board/settings.h"
#include "board/state.h"
#include "search/alphabeta.h"
#include "search/hooks.h"
#include "search/select.h"
#include "search/threads.h"

int16_t time_control_mode;
int32_t response_time;
int16_t control_moves;
int16_t control_minutes;
int32_t control_seconds;
int32_t time_increment;
int32_t time_increment_ms;
int16_t move_overhead;

int32_t clock_left[2];
int16_t moves_left[2];
int64_t interval_start;
int64_t interval_start_ms;
int32_t elapsed;
int32_t last_elapsed;
constinit thread_local int32_t next_time_check = 0;
int32_t elapsed_centis;
int32_t node_rate;
int32_t ponder_credit;
int32_t time_target;
int32_t bonus_time;

int64_t now_seconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int32_t interval_ms() {
  const int64_t ms = now_ms() - interval_start_ms;
  return ms < 0 ? 0 : ms > INT32_MAX ? INT32_MAX : static_cast<int32_t>(ms);
}

namespace {

int32_t increment_carry_ms[2];
// Whether the budget of the running search is in milliseconds.
bool time_rules_in_ms;

// The turn's time is up once the first iteration is done.
bool turn_time_is_up(const SearchLimits& limits) {
  return limits.turn_limit_ms > 0 && iteration_depth > 1 &&
         now_ms() - limits.turn_start_ms > limits.turn_limit_ms;
}

// The budget the time control gives the side's move, in whole seconds.
int64_t time_control_target(Side side) {
  switch (time_control_mode) {
    case 0:
      return response_time;
    case 1: {
      // A side whose move count has run out still gets a divisor of 1.
      int64_t divisor = moves_left[side] + 3;
      if (divisor < 1) divisor = 1;
      const int64_t t = clock_left[side] / divisor - move_overhead;
      return t + moves_left[side] * t / (2 * control_moves + 1);
    }
    default:
      return clock_left[side] / 30 - move_overhead;
  }
}

}  // namespace

void add_increment(Side side) {
  const int64_t total = static_cast<int64_t>(increment_carry_ms[side]) + time_increment_ms;
  const int64_t clock = clock_left[side] + total / 1000;
  clock_left[side] = clock > INT32_MAX   ? INT32_MAX
                     : clock < INT32_MIN ? INT32_MIN
                                         : static_cast<int32_t>(clock);
  increment_carry_ms[side] = static_cast<int32_t>(total % 1000);
}

void reset_clocks() {
  increment_carry_ms[WHITE] = increment_carry_ms[BLACK] = 0;
  for (int s = 0; s < 2; ++s) {
    if (time_control_mode != 0) {
      moves_left[s] = control_moves;
      clock_left[s] = control_seconds;
    } else {
      moves_left[s] = 0;
      clock_left[s] = 0;
    }
  }
  if (time_control_mode == 0) response_time = control_minutes;
  ponder_credit = 0;
  elapsed = 0;
  update_elapsed(true);
}

static void read_clock(bool restart, int32_t nodes) {
  const int64_t now = now_seconds();
  const int64_t e = now - interval_start;
  // A clock that went backwards counts as no time; a start long ago is capped
  // so that the derived figures (hundredths, multiples of the budget) fit.
  constexpr int64_t ELAPSED_MAX = 10'000'000;
  elapsed = e < 0 ? 0 : static_cast<int32_t>(e > ELAPSED_MAX ? ELAPSED_MAX : e);
  next_time_check += TIME_CHECK_NODES;
  // A restart ends the interval: a ponder search that becomes the move has
  // its budget from now on.
  if (time_rules_in_ms && !restart && iteration_depth > 1 &&
      interval_ms() > static_cast<int64_t>(time_target) + bonus_time)
    stop_search = 1;
  if (!restart && elapsed <= last_elapsed) return;
  if (!time_rules_in_ms && elapsed > time_target + bonus_time && iteration_depth > 1)
    stop_search = 1;
  last_elapsed = elapsed;
  if (restart) {
    interval_start = now_seconds();
    interval_start_ms = now_ms();
    last_elapsed = 0;
  }
  elapsed_centis = elapsed * 100;
  const int32_t spent = ponder_credit + elapsed;
  node_rate = spent > 0 ? static_cast<int32_t>(searched_nodes() / spent) : 0;
  next_time_check = nodes + TIME_CHECK_NODES;
}

void update_elapsed(bool restart) { read_clock(restart, search_thread.nodes); }

void check_clock(const SearchThread& t) {
  read_clock(false, t.nodes);
  const SearchLimits& limits = *running_limits;
  if (limits.nodes > 0 && searched_nodes() >= limits.nodes && iteration_depth > 1) stop_search = 1;
  // A limit closer than the next reading is read when it is reached: the
  // low levels search a few hundred nodes.
  const int64_t left = limits.nodes - searched_nodes();
  if (limits.nodes > 0 && left > 0 && left < TIME_CHECK_NODES) next_time_check = static_cast<int32_t>(t.nodes + left);
  // The signal that asked for the end may have come before this search
  // began, when the flag it set was cleared.
  if (termination_requested && iteration_depth > 1) stop_search = 1;
  if (!stop_search && turn_time_is_up(limits)) stop_search = 1;
  check_input();
}

void compute_time_target(Side side, MoveMode mode, const SearchLimits& limits) {
  time_rules_in_ms = limits.target_ms > 0 && mode == MoveMode::PLAY;
  if (time_rules_in_ms) {
    time_target = limits.target_ms < TIME_TARGET_MAX ? limits.target_ms : TIME_TARGET_MAX;
    bonus_time = 0;
    return;
  }
  // A move time is used whole: no time rule ends the search before its
  // turn limit does.
  int64_t target = limits.whole_move_time ? TIME_TARGET_MAX : time_control_target(side);
  if (mode == MoveMode::SEARCH_ONLY) target = 999;
  if (iteration_depth > 0 && move_list[0].score > score_average - score_margin)
    target -= ponder_credit;
  else if (target < 1)
    target = 1;
  // Ten times the target, plus the target, must still fit the clock
  // arithmetic of 32 bits, whatever time the command line asked for.
  if (target > TIME_TARGET_MAX) target = TIME_TARGET_MAX;
  if (target < -TIME_TARGET_MAX) target = -TIME_TARGET_MAX;
  time_target = static_cast<int32_t>(target);
  bonus_time = 0;
}

void lift_time_limit() {
  time_rules_in_ms = false;
  time_target = TIME_TARGET_MAX;
  bonus_time = 0;
}

void root_time_rule(int16_t best, int16_t alpha, int16_t entry_score) {
  if (best < alpha) {
    bonus_time = 10 * time_target;
    return;
  }
  const int32_t d = best - score_average;
  const int32_t m = score_margin;
  if (d > -m)
    bonus_time = (best - entry_score > 4 * m) ? -(time_target / 3) : 0;
  else if (d > -3 * m)
    bonus_time = time_target;
  else if (d > -9 * m)
    bonus_time = 3 * time_target;
  else
    bonus_time = 5 * time_target;
}

void end_of_iteration_time_rules(int16_t root_score_now, int16_t second_score) {
  const int32_t r = root_score_now;
  const int32_t m = score_margin;
  if (r > score_average - m && r > second_score + 250)
    bonus_time = 0;
  else if (r > score_average - 3 * m)
    bonus_time = time_target;
  else
    bonus_time = 3 * time_target;
}

void elapsed_stop_rule() {
  const int64_t spent = time_rules_in_ms ? interval_ms() : elapsed;
  if (4 * spent > 2 * static_cast<int64_t>(time_target) + bonus_time) stop_search = 1;
}
