// A copy of the whole game: the position with its record, the clocks and
// how far the search of the turn has got, so that a refused saved game or
// UCI position, or the bench, can put everything back exactly as it was.
#pragma once

#include <cstdint>

#include "board/snapshot.h"

struct PositionSnapshot : BoardSnapshot {
  int16_t time_control_mode, move_overhead;
  int32_t clock_left[2];
  int16_t moves_left[2];
  int16_t iteration_depth;
};

void save_position(const Position& pos, PositionSnapshot& s);
void restore_position(Position& pos, const PositionSnapshot& s);
