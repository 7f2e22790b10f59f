// What the move generator orders by besides the position: the history
// counts, the killers and hints of each ply, and the move the transposition
// table named for the node. The search writes them (search/tt.h); a new
// search clears them.
#pragma once

#include <cstdint>

#include "board/types.h"

struct OrderingTables {
  // The move of the table entry found for the node being searched; 0 for none.
  PackedMove hash_move;
  // The move the generator orders first at the node it is generating for:
  // the table's move, else the principal variation's hint.
  PackedMove order_move;
  // By from * 64 + to, plus 4096 for the moves of Black.
  uint8_t history[8192];
  PackedMove killer1[MAX_PLY];
  PackedMove killer2[MAX_PLY];
  PackedMove killer3[MAX_PLY];
  PackedMove pv_hint[MAX_PLY];
};

// The tables the generator reads: the engine's one search writes them.
extern thread_local constinit OrderingTables ordering;
