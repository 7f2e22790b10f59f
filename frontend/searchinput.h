// Input that arrives while the engine is searching.
#pragma once

#include <cstdint>

#include "frontend/pending.h"

// What the running search is for. The interpreter sets it around the
// searches it starts itself; every other search plays the engine's move.
constexpr int16_t SEARCH_FOR_MOVE = 0;
constexpr int16_t SEARCH_PONDER = 1;    // console, while the user is to move
constexpr int16_t SEARCH_ANALYSIS = 2;  // analyze mode
// A search whose move the GUI plays itself (UCI): the lines that act at
// once are those of gui_search_rules, whether the input is live or a
// script, and the turn's time limit holds as for the engine's move.
constexpr int16_t SEARCH_FOR_GUI = 3;
extern int16_t search_purpose;
extern const LineRules* gui_search_rules;

// Set when a waiting line stopped the search. Cleared by whoever reads it.
extern int16_t stopped_by_input;
// When that line ends the engine's turn, search_abandoned (search/select.h)
// is set too.

// True when standard input is a terminal or a pipe. A file is a script:
// its lines were all there before any search began, so none of them
// interrupts one; each is handled in its turn.
bool input_is_live();
// For tests and the fuzzer: the input counts as live (1) or as a script (0)
// whatever it is, or again as standard input is (-1).
void input_count_as_live(int live);

// Called at every clock check of the search (its input_check hook): looks,
// without blocking, at the lines that have arrived, stops the search when
// one of them asks for it, and holds the time limit of the engine's move.
// During the engine's move every line waits for the interpreter, except
// "?", which is done with once the search has a move, and the lines that
// end the turn, which stop it at once. Pondering and analysing stop at any
// line.
void watch_input_during_search();

// The engine's move has been played or abandoned: a "?" that arrived too
// late for its search was meant for it all the same and is dropped.
void end_move_timer();

// The engine's turn starts now; limit_ms > 0 is the longest it may think,
// from the GUI's clock, before the search is stopped after its first
// iteration (0: no such limit).
void start_move_timer(int32_t limit_ms);
// The turn's time limit starts again now, with the pending lines kept
// where they stand (a pondering search that becomes the engine's move).
void restart_move_time_limit(int32_t limit_ms);
