// Constant geometry and piece tables shared by the board, search and
// evaluation code.
#pragma once

#include <array>
#include <cstdint>

#include "board/types.h"

constexpr int16_t opponent_of[3] = {1, 0, 2};
constexpr int16_t piece_value[8] = {0, 100, 350, 355, 550, 1100, 1200, 0};
// A side's material without its king and its pawns.
constexpr int pieces_value(int material, int pawn_material) {
  return material - pawn_material - piece_value[KING];
}

constexpr std::array<int16_t, 64> make_to_0x88() {
  std::array<int16_t, 64> t{};
  for (int sq = 0; sq < 64; ++sq) t[sq] = static_cast<int16_t>((sq / 8) * 16 + sq % 8);
  return t;
}
constexpr std::array<int16_t, 64> to_0x88 = make_to_0x88();

constexpr std::array<int16_t, 128> make_from_0x88() {
  std::array<int16_t, 128> t{};
  for (int i = 0; i < 128; ++i) t[i] = (i & 0x88) ? -1 : static_cast<int16_t>((i / 16) * 8 + i % 16);
  return t;
}
// 0x88 index back to a square; -1 off the board. Only read after the
// (index & 0x88) test has passed.
constexpr std::array<int16_t, 128> from_0x88 = make_from_0x88();

constexpr int16_t direction_step[16] = {1,  16,  -1, -16, 15, 17, -15, -17,
                                        14, -14, 18, -18, 31, -31, 33, -33};

constexpr int16_t pawn_capture_first[2] = {4, 6};

constexpr std::array<int16_t, 120> make_line_step() {
  std::array<int16_t, 120> t{};
  for (int d = 1; d <= 7; ++d) t[d] = 1;
  for (int d = 16; d <= 112; d += 16) t[d] = 16;
  for (int d = 15; d <= 105; d += 15) t[d] = 15;
  for (int d = 17; d <= 119; d += 17) t[d] = 17;
  t[14] = 14;
  t[18] = 18;
  t[31] = 31;
  t[33] = 33;
  return t;
}
// Indexed by |difference of two 0x88 indices|: the step along their common
// line, a knight-jump code, or 0.
constexpr std::array<int16_t, 120> line_step = make_line_step();

constexpr std::array<int16_t, 34> make_step_kinds() {
  std::array<int16_t, 34> t{};
  t[1] = t[16] = 56;
  t[15] = t[17] = 53;
  t[14] = t[18] = t[31] = t[33] = 2;
  return t;
}
// Indexed by a line_step value: the kinds moving along it, one bit per kind,
// 1 << (kind - 1): pawn 1, knight 2, bishop 4, rook 8, queen 16, king 32.
constexpr std::array<int16_t, 34> step_kinds = make_step_kinds();

constexpr int16_t initial_piece[64] = {
    4, 2, 3, 5, 6, 3, 2, 4,  //
    1, 1, 1, 1, 1, 1, 1, 1,  //
    0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0,  //
    1, 1, 1, 1, 1, 1, 1, 1,  //
    4, 2, 3, 5, 6, 3, 2, 4};

constexpr int16_t initial_side[64] = {
    0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0,  //
    2, 2, 2, 2, 2, 2, 2, 2,  //
    2, 2, 2, 2, 2, 2, 2, 2,  //
    2, 2, 2, 2, 2, 2, 2, 2,  //
    2, 2, 2, 2, 2, 2, 2, 2,  //
    1, 1, 1, 1, 1, 1, 1, 1,  //
    1, 1, 1, 1, 1, 1, 1, 1};

// Corner squares, in the order of corner_moves: a1, h1, a8, h8.
constexpr Square CORNER_A1 = 0, CORNER_H1 = 7, CORNER_A8 = 56, CORNER_H8 = 63;
// Index into corner_moves for a square, or -1 when it is not a corner.
constexpr int corner_of(int sq) {
  return sq == 0 ? 0 : sq == 7 ? 1 : sq == 56 ? 2 : sq == 63 ? 3 : -1;
}
