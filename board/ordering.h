// What the move generator orders by besides the position: the history
// counts, the killers and hints of each ply, and the move the transposition
// table named for the node. The search writes them (search/tt.h); a new
// search clears them.
#pragma once

#include <cstdint>

#include "board/types.h"

// The move of the table entry found for the node being searched; 0 for none.
extern PackedMove hash_move;

// By from * 64 + to, plus 4096 for the moves of Black.
extern uint8_t history[8192];
extern PackedMove killer1[MAX_PLY];
extern PackedMove killer2[MAX_PLY];
extern PackedMove killer3[MAX_PLY];
extern PackedMove pv_hint[MAX_PLY];
