#include "board/attack.h"

#include <cstdlib>

#include "board/state.h"
#include "board/tables.h"

int square_distance(Square a, Square b) {
  const int df = std::abs(file_of[a] - file_of[b]);
  const int dr = std::abs(rank_of[a] - rank_of[b]);
  return df > dr ? df : dr;
}

int is_attacked(Square square, Side side) {
  const int u = to_0x88[square];
  const int pawn_from[2] = {side == WHITE ? u - 15 : u + 15, side == WHITE ? u - 17 : u + 17};
  for (int v : pawn_from) {
    if (v < 0 || (v & 0x88)) continue;
    const int sq = from_0x88[v];
    if (piece_at[sq] == PAWN && side_at[sq] == side) return 1;
  }
  if (square_distance(square, piece_squares[side][0]) == 1) return 1;
  for (int i = 1; i <= non_king_count[side]; ++i) {
    const int p = piece_squares[side][i];
    const int k = piece_at[p];
    if (k == PAWN) continue;
    int v = to_0x88[p];
    int step = line_step[std::abs(u - v)];
    if (step == 0 || (step_kinds[step] & kind_bit[k]) == 0) continue;
    if (k == KNIGHT) return 1;
    if (u < v) step = -step;
    for (;;) {
      v += step;
      if (v == u) return 1;
      if (side_at[from_0x88[v]] != NEUTRAL) break;
    }
  }
  return 0;
}
