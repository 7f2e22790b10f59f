// Square lists of the evaluation's walks, built once at compile time from
// the 0x88 steps: the squares along each line from each square up to the
// board edge, and the knight and king targets. The inner loops then read a
// list instead of stepping and testing 0x88 indices.
#pragma once

#include <array>
#include <cstdint>

#include "board/state.h"
#include "board/tables.h"

struct SquareList {
  int8_t count;
  int8_t sq[8];
};

// Lines in the order of direction_step 0..7 (rook lines, then diagonals).
struct RayTable {
  SquareList ray[64][8];
};

constexpr RayTable make_ray_table() {
  RayTable t{};
  for (int sq = 0; sq < 64; ++sq)
    for (int d = 0; d < 8; ++d) {
      SquareList& l = t.ray[sq][d];
      l.count = 0;
      for (int u = to_0x88[sq] + direction_step[d]; (u & 0x88) == 0; u += direction_step[d])
        l.sq[l.count++] = static_cast<int8_t>(from_0x88[u]);
    }
  return t;
}

// first..last: a slice of direction_step (8..15 for the knight, 0..7 for
// the king).
constexpr std::array<SquareList, 64> make_jump_table(int first, int last) {
  std::array<SquareList, 64> t{};
  for (int sq = 0; sq < 64; ++sq) {
    SquareList& l = t[sq];
    l.count = 0;
    for (int d = first; d <= last; ++d) {
      const int u = to_0x88[sq] + direction_step[d];
      if ((u & 0x88) == 0) l.sq[l.count++] = static_cast<int8_t>(from_0x88[u]);
    }
  }
  return t;
}

inline constexpr RayTable ray_table = make_ray_table();
inline constexpr std::array<SquareList, 64> knight_targets = make_jump_table(8, 15);
inline constexpr std::array<SquareList, 64> king_targets = make_jump_table(0, 7);
// By side: the two capture targets of a pawn (steps from pawn_capture_first).
inline constexpr std::array<SquareList, 64> pawn_capture_targets[2] = {make_jump_table(4, 5),
                                                                      make_jump_table(6, 7)};
