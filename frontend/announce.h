// What the engine prints about its search and its moves; the search calls
// these through its hooks (search/hooks.h, frontend/hooks.cpp).
#pragma once

#include "board/types.h"

void print_clock_line(Side side);
void print_thinking_line(int16_t score, const PackedMove* pv, char marker);
// One of several variations at the end of an iteration: an info line with
// its number under UCI, a thinking line of its own otherwise.
void print_variation_line(int number, int16_t score, const PackedMove* pv);
void announce_move();
