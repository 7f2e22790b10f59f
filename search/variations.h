// The variations a search finds when asked for more than the best (UCI
// MultiPV): once an iteration has found its best root move, the best of
// the others, then the best of the rest, and so on, each with its own
// score and line, searched with the whole window.
#pragma once

#include "board/types.h"

struct Position;  // board/state.h

// With the iteration at `depth` done for the best move (slot
// move_list[ply_start[1]], its line in search_thread.root_pv), searches
// the next ones until `wanted` variations are found or the legal moves run
// out. The root list then begins with the variations best first, and
// root_pv holds the first's line. Returns how many were found; while
// stop_search is set the last may be incomplete.
int search_variations(Position& pos, Side side, int depth, int wanted);

// Reports the first `count` variations of the last iteration, best first.
void report_variations(int count);

// Forgets the variations of the searches before: a new one begins.
void forget_variations();

// Brings the move a level plays to the root list's first slot, with its
// score and its line in search_thread.root_pv: one of the variations of
// the last finished iteration, or, when the level overlooks what a deeper
// look shows, of the first. Leaves the list alone when there is no choice.
struct LevelPlay;  // search/strength.h
void play_level_choice(const LevelPlay& play);
