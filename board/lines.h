// The squares a piece reaches from each square, as lists in the order of
// direction_step and as bit masks of the same squares, so that the
// generators and the attack test walk lists and scan bits instead of
// testing 0x88 indices.
#pragma once

#include <array>
#include <cstdint>

#include "board/occupancy.h"
#include "board/tables.h"

struct SquareRun {
  int8_t count;
  int8_t sq[8];
};
struct MoveTables {
  SquareRun line[64][8];          // direction_step 0..7, each to the board edge
  SquareRun knight[64];           // direction_step 8..15
  SquareRun king[64];             // direction_step 0..7
  SquareRun pawn_capture[2][64];  // from pawn_capture_first of each side
  uint64_t line_mask[64][8];
  uint64_t knight_mask[64];
  uint64_t king_mask[64];
  uint64_t pawn_capture_mask[2][64];
};

constexpr uint64_t mask_of(const SquareRun& r) {
  uint64_t m = 0;
  for (int i = 0; i < r.count; ++i) m |= square_bit(r.sq[i]);
  return m;
}

constexpr SquareRun jumps(int sq, int first, int last) {
  SquareRun r{};
  for (int d = first; d <= last; ++d) {
    const int v = to_0x88[sq] + direction_step[d];
    if (!(v & 0x88)) r.sq[r.count++] = static_cast<int8_t>(from_0x88[v]);
  }
  return r;
}

constexpr MoveTables make_move_tables() {
  MoveTables t{};
  for (int sq = 0; sq < 64; ++sq) {
    for (int d = 0; d < 8; ++d) {
      SquareRun& r = t.line[sq][d];
      for (int v = to_0x88[sq] + direction_step[d]; !(v & 0x88); v += direction_step[d])
        r.sq[r.count++] = static_cast<int8_t>(from_0x88[v]);
      t.line_mask[sq][d] = mask_of(r);
    }
    t.knight[sq] = jumps(sq, 8, 15);
    t.king[sq] = jumps(sq, 0, 7);
    t.knight_mask[sq] = mask_of(t.knight[sq]);
    t.king_mask[sq] = mask_of(t.king[sq]);
    for (int side = 0; side < 2; ++side) {
      t.pawn_capture[side][sq] = jumps(sq, pawn_capture_first[side], pawn_capture_first[side] + 1);
      t.pawn_capture_mask[side][sq] = mask_of(t.pawn_capture[side][sq]);
    }
  }
  return t;
}
inline constexpr MoveTables move_tables = make_move_tables();

// Whether direction_step[d] (0..7) runs towards higher square numbers.
constexpr bool rising_line(int d) { return direction_step[d] > 0; }

// The first occupied square from `sq` along line direction d, or -1.
inline int first_piece_on_line(int sq, int d, uint64_t occupancy) {
  const uint64_t hits = move_tables.line_mask[sq][d] & occupancy;
  if (hits == 0) return -1;
  return rising_line(d) ? __builtin_ctzll(hits) : 63 - __builtin_clzll(hits);
}

// The king steps between every two squares (square = rank * 8 + file).
using KingSteps = std::array<std::array<int8_t, 64>, 64>;
constexpr KingSteps make_king_steps() {
  KingSteps t{};
  for (int a = 0; a < 64; ++a)
    for (int b = 0; b < 64; ++b) {
      const int df = (a & 7) > (b & 7) ? (a & 7) - (b & 7) : (b & 7) - (a & 7);
      const int dr = (a >> 3) > (b >> 3) ? (a >> 3) - (b >> 3) : (b >> 3) - (a >> 3);
      t[a][b] = static_cast<int8_t>(df > dr ? df : dr);
    }
  return t;
}
inline constexpr KingSteps king_steps = make_king_steps();
