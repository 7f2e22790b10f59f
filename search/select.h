// Move selection and iterative deepening.
#pragma once

#include <atomic>
#include <csignal>
#include <cstdint>

#include "board/types.h"
#include "search/limits.h"
#include "search/movemode.h"

struct Position;  // board/state.h

extern std::atomic<int> stop_search;
extern thread_local constinit int16_t iteration_depth;
// The depth setting ("sd", "depth"), from which the front end derives the
// depth limit of each search.
extern int16_t max_depth;
// The settings of how the engine searches that the three interfaces set
// (frontend/options), and from which each search's limits are derived.
struct SearchSettings {
  // The variations each search finds (MultiPV).
  int16_t lines = 1;
  // Whether the engine plays its moves at a level (UCI_LimitStrength), and
  // the level's rating (UCI_Elo, search/strength.h).
  bool strength_limited = false;
  int16_t strength_elo = LEVEL_ELO_DEFAULT;
  // Whether it searches selectively (SelectiveSearch, search/selective.h);
  // false searches as the classic engine does, node for node.
  bool selective = false;
};
extern SearchSettings search_settings;
// The level of the strength setting; the full strength's when it is off.
LevelPlay strength_setting_play();
// Whether the running search is the selective one: as its limits say (the
// setting when it began), unless the move is played at a level, which
// plays as measured, with the classic search.
bool selective_search_runs();
// The limits of the running search, as its caller passed them in.
extern const SearchLimits* running_limits;
extern PackedMove hint_move;
extern int16_t root_score;
extern int16_t root_alpha;
extern int16_t root_beta;
extern int16_t root_repetitions;
extern int16_t score_average;
extern int16_t score_margin;
extern int16_t window_below;
extern int16_t window_above;
// Set while the bench searches: no clock line, thinking lines or clock
// readings, so that its node counts depend on the engine alone.
extern thread_local constinit int16_t search_quiet;
// Whether a root move has got its score in the current search.
extern thread_local constinit int16_t root_move_scored;
// What the rules say once the engine's turn is over (a Verdict of
// board/legal.h): about the position after its move, or, when it made
// none, about the one it was to move in.
extern int16_t move_verdict;
// Below this score the engine resigns instead of playing its move.
constexpr int16_t RESIGN_SCORE = -1500;
// Set by move selection when the engine's turn ended in its resignation:
// the move it had chosen is not played, and the board stays as it was.
extern int16_t engine_resigned;
// Set by the input check (search/hooks.h) when a line ends the engine's
// turn ("force", "result", "new", "quit", "exit"): move selection then
// plays nothing, and the interpreter clears it, giving the move back to the
// side the engine was playing.
extern int16_t search_abandoned;

// The limits that the settings alone give: the depth setting, the
// variations setting, the time control's budget, no node or turn limit.
SearchLimits settings_limits();

// Returns 0.
int16_t choose_move(Position& pos, Side side, MoveMode mode, const SearchLimits& limits);
// The same within settings_limits().
int16_t choose_move(Position& pos, Side side, MoveMode mode);
void pick_best(int first, int last);
// Searches the current position for `side` from fresh tables to `depth`
// plies, without book, time limit or output, and plays nothing. Returns the
// nodes searched by every thread.
int64_t search_fixed_depth(Position& pos, Side side, int16_t depth);
// For a GUI that plays the engine's move itself: searches the position on
// the board for `side` within the limits, with the book while it is on,
// and plays nothing. Returns the best legal move (0 when there is none) and
// in *reply the answer the engine expects (0 when it has none); root_score
// holds the move's score.
PackedMove search_for_gui(Position& pos, Side side, const SearchLimits& limits, PackedMove* reply);
