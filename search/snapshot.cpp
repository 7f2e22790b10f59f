#include "search/snapshot.h"

#include "search/clock.h"
#include "search/select.h"

void save_position(const Position& pos, PositionSnapshot& s) {
  save_board(pos, s);
  s.time_control_mode = time_control_mode;
  s.move_overhead = move_overhead;
  for (int side = 0; side < 2; ++side) {
    s.clock_left[side] = clock_left[side];
    s.moves_left[side] = moves_left[side];
  }
  s.iteration_depth = iteration_depth;
}

void restore_position(Position& pos, const PositionSnapshot& s) {
  restore_board(pos, s);
  time_control_mode = s.time_control_mode;
  move_overhead = s.move_overhead;
  for (int side = 0; side < 2; ++side) {
    clock_left[side] = s.clock_left[side];
    moves_left[side] = s.moves_left[side];
  }
  iteration_depth = s.iteration_depth;
}
