// Leaf counts of the legal move tree ("perft").
#pragma once

#include <cstdint>

#include "board/types.h"

struct Position;  // board/state.h

// Leaves of the legal tree of `depth` plies for `side`, generating at `ply`.
uint64_t perft_count(Position& pos, Side side, int depth, int ply);
// The "perft N" command.
void perft_command(Position& pos, int depth);
