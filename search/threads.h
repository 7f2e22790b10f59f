// The helper threads of a parallel search. With N threads, N - 1 helpers
// search the same root as the engine's own thread, each with its own
// position, move list, ordering tables and evaluation state, all sharing
// the transposition table: what one finds, the others meet there. Odd
// helpers search one ply deeper than even ones, so that they do not all
// walk the same tree in step. The engine's thread alone keeps the clock,
// reads the input, reports and moves; the helpers stop when it does, and
// none runs once its search has returned.
#pragma once

#include <cstdint>

#include "board/types.h"

struct Position;  // board/state.h

constexpr int MIN_SEARCH_THREADS = 1;
constexpr int MAX_SEARCH_THREADS = 256;

// How many threads search, within the range above. The helpers are made
// at once when no search runs, else when the next search begins; a search
// under way keeps the helpers it has.
void set_search_threads(int threads);
int search_threads();

// With the root list of the engine's thread generated and its search state
// set up: the helpers take copies of them and of `pos`, and begin to search
// `side`'s root, iterating up to `depth_limit`. Returns once every helper
// has its copy.
void start_helpers(const Position& pos, Side side, int depth_limit);
// Stops the helpers and waits until none of them runs.
void stop_helpers();

// The nodes visited since the search began, by every thread.
int64_t searched_nodes();

// The deepest ply any thread's search has reached (the root's is 1), as far
// as the helpers have published theirs.
int searched_max_ply();

// Called by a helper's search whenever its node count passes
// next_time_check: the helper publishes its count.
void report_helper_nodes(int helper, int32_t nodes);

// Ends every helper thread, for the end of the program.
void end_search_threads();
