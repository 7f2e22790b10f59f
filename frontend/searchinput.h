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
// script.
constexpr int16_t SEARCH_FOR_GUI = 3;
extern int16_t search_purpose;
extern const LineRules* gui_search_rules;
// While analysing: the lines that are answered without stopping the
// analysis (nullptr: every line stops it).
extern const LineRules* analysis_search_rules;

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
// without blocking, at the lines that have arrived and stops the search
// when one of them asks for it. During the engine's move every line waits
// for the interpreter, except "?", which is done with once the search has
// a move, and the lines that end the turn, which stop it at once.
// Pondering and analysing stop at any line.
void watch_input_during_search();

// The engine's move has been played or abandoned: a "?" that arrived too
// late for its search was meant for it all the same and is dropped.
void end_turn_watch();

// A turn starts now: no line has yet stopped its search, and the lines
// waiting are examined afresh. Its time limit is one of the search's
// limits (search/limits.h).
void start_turn_watch();
