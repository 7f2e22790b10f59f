// The limits of one search. The front end derives them for each search from
// its settings (the depth setting, the time control, the GUI's clocks, the
// words of a UCI "go") and passes them in; the search reads them while it
// runs, so that their owner may change them meanwhile (a pondering search
// that becomes the engine's move).
#pragma once

#include <cstdint>

#include "board/types.h"
#include "search/strength.h"

// Room for every move of a position, which has at most 218 legal ones.
constexpr int ROOT_MOVE_SET_SIZE = 256;

// Which root moves a search may play, as a GUI asks: all of them, only
// those of the set, or all but those of the set.
enum class RootMoves : int8_t { ALL, ONLY, ALL_BUT };

// The deepest iteration a search runs unless told less.
constexpr int16_t DEEPEST_ITERATION = 29;

// The most variations a search finds at once (UCI MultiPV).
constexpr int MIN_SEARCH_LINES = 1;
constexpr int MAX_SEARCH_LINES = 64;

struct SearchLimits {
  // The deepest iteration.
  int16_t depth = DEEPEST_ITERATION;
  // The most nodes beyond the first iteration; 0: no limit.
  int32_t nodes = 0;
  // The target of the time rules in milliseconds, from a GUI's clock; 0:
  // they count whole seconds from the time control.
  int32_t target_ms = 0;
  // A time for this move that the turn limit alone ends (UCI movetime):
  // the time rules give it no budget of their own.
  bool whole_move_time = false;
  // No time budget when the search begins: it ends by depth, its stop
  // rules, a node or turn limit, or input.
  bool infinite = false;
  // The longest the turn may take, in milliseconds from turn_start_ms,
  // before the search is stopped after its first iteration (0: no limit),
  // so that a GUI's clock never runs out.
  int32_t turn_limit_ms = 0;
  int64_t turn_start_ms = 0;
  // Whether the opening book may choose the move.
  bool book = true;
  // The variations each iteration finds and reports: the best root move
  // with its line, then the best of the others, and so on. The move
  // played is the first's.
  int16_t lines = 1;
  // Whether the selective search runs rather than the classic one (the
  // SelectiveSearch setting when the search began); a level plays with the
  // classic search whatever it says (selective_search_runs).
  bool selective = false;
  // The level the move is played at: full strength unless set (see
  // play_at_level).
  LevelPlay level;
  // The root moves searched: root_set[0 .. root_set_count) are the moves
  // named, kept here so that a search allocates nothing. A restricted
  // search never takes the book's move, which may be one left out.
  RootMoves root_moves = RootMoves::ALL;
  int16_t root_set_count = 0;
  PackedMove root_set[ROOT_MOVE_SET_SIZE] = {};
};

// Plays the search at a level: its choice among candidates, and its node
// limit where no tighter one is set.
inline void play_at_level(SearchLimits& limits, const LevelPlay& play) {
  limits.level = play;
  if (play.nodes > 0 && (limits.nodes == 0 || play.nodes < limits.nodes)) limits.nodes = play.nodes;
}
