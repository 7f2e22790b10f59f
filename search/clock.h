// Time control, clocks and the time budget of a move.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "search/limits.h"
#include "search/movemode.h"
#include "search/thread.h"

extern int16_t time_control_mode;  // 0 per move, 1 moves per period, 2 whole game
extern int32_t response_time;
extern int16_t control_moves;
extern int16_t control_minutes;
// Length of a period in seconds: control_minutes * 60 unless a "level"
// line gave minutes and seconds.
extern int32_t control_seconds;
// The increment in whole seconds, and as the time control gave it, in
// milliseconds (a GUI may give a fraction of a second).
extern int32_t time_increment;
extern int32_t time_increment_ms;
extern int16_t move_overhead;

extern int32_t clock_left[2];  // seconds left per side
extern int16_t moves_left[2];
extern int64_t interval_start;
// The same start on a millisecond clock, for what must be finer than the
// whole seconds of the time rules.
extern int64_t interval_start_ms;
extern int32_t elapsed;
extern int32_t last_elapsed;
extern thread_local constinit int32_t next_time_check;
extern int32_t elapsed_centis;
extern int32_t node_rate;
extern int32_t ponder_credit;
extern int32_t time_target;
extern int32_t bonus_time;

constexpr int TIME_CHECK_NODES = 500;
// Upper bound of time_target: over three years in seconds, a day in
// milliseconds.
constexpr int32_t TIME_TARGET_MAX = 100000000;

// Wall-clock time in whole seconds.
int64_t now_seconds();
// A steady clock in milliseconds.
int64_t now_ms();
// Milliseconds since the start of the current timing interval.
int32_t interval_ms();
// Adds the increment to the side's clock; the fractions of a second are
// carried over to its next increment.
void add_increment(Side side);
void reset_clocks();
void update_elapsed(bool restart);
// The search's clock reading, done when t.nodes > next_time_check: it also
// holds the running search to its node and turn limits.
void check_clock(const SearchThread& t);
// With a target in milliseconds from a GUI's clock (limits.target_ms),
// time_target and bonus_time hold milliseconds, and the rules read the
// millisecond clock at every clock check: a clock of a few seconds for the
// whole game leaves a move tens of milliseconds, far below the rules'
// whole second.
void compute_time_target(Side side, MoveMode mode, const SearchLimits& limits = SearchLimits{});
// No time limit at all for the search about to run: it ends by depth, by
// its stop rules, by a node limit or by input.
void lift_time_limit();
void root_time_rule(int16_t best, int16_t alpha, int16_t entry_score);
// second_score: the score of root slot 1 (below -MATE_BOUND when there is none).
void end_of_iteration_time_rules(int16_t root_score_now, int16_t second_score);
void elapsed_stop_rule();
