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

// The squares a slider on `from` reaches along line direction d, up to and
// including the first occupied square. A bit at the far end of the scan
// stands for the edge: the line beyond it is empty.
template <int D>
[[gnu::always_inline]] inline uint64_t ray_reach(int from, uint64_t all) {
  const uint64_t line = move_tables.line_mask[from][D];
  const uint64_t hits = line & all;
  const int stop = rising_line(D) ? __builtin_ctzll(hits | square_bit(63))
                                  : 63 - __builtin_clzll(hits | square_bit(0));
  return line & ~move_tables.line_mask[stop][D];
}

// The lines through a square that hold one square of each rank they cross,
// the square itself left out: its file and its two diagonals.
struct CrossLines {
  uint64_t file, diagonal, anti_diagonal;
};

constexpr std::array<CrossLines, 64> make_cross_lines() {
  std::array<CrossLines, 64> t{};
  for (int sq = 0; sq < 64; ++sq) {
    const auto& m = move_tables.line_mask[sq];
    t[sq] = {m[1] | m[3], m[5] | m[7], m[4] | m[6]};
  }
  return t;
}
inline constexpr std::array<CrossLines, 64> cross_lines = make_cross_lines();

// Both ways along such a line at once, each up to and including the first
// occupied square. Taking the slider's bit from the line's pieces borrows
// through the empty squares above it and clears the first piece there; on
// the board with its ranks reversed (the bytes swapped) the same happens
// below it. The squares where the two results differ are the reach.
[[gnu::always_inline]] inline uint64_t both_ways(uint64_t line, uint64_t all, uint64_t from_bit) {
  const uint64_t pieces = all & line;
  const uint64_t up = pieces - from_bit;
  const uint64_t down = __builtin_bswap64(__builtin_bswap64(pieces) - __builtin_bswap64(from_bit));
  return (up ^ down) & line;
}

[[gnu::always_inline]] inline uint64_t bishop_reach(int from, uint64_t all) {
  const CrossLines& c = cross_lines[from];
  const uint64_t bit = square_bit(from);
  return both_ways(c.diagonal, all, bit) | both_ways(c.anti_diagonal, all, bit);
}

// A rank has all its squares in one byte, which the swap leaves in place:
// its two ways are scanned one at a time.
[[gnu::always_inline]] inline uint64_t rook_reach(int from, uint64_t all) {
  return both_ways(cross_lines[from].file, all, square_bit(from)) | ray_reach<0>(from, all) |
         ray_reach<2>(from, all);
}

// The reach of a bishop, rook or queen of kind Kind.
template <int Kind>
[[gnu::always_inline]] inline uint64_t slider_reach(int from, uint64_t all) {
  if constexpr (Kind == BISHOP) return bishop_reach(from, all);
  if constexpr (Kind == ROOK) return rook_reach(from, all);
  return bishop_reach(from, all) | rook_reach(from, all);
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
