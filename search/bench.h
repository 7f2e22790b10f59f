// The "bench" command: fixed-depth searches of built-in positions.
#pragma once

#include <cstdint>

struct Position;  // board/state.h

// Runs the bench and returns the node total.
int64_t run_bench(Position& pos);
