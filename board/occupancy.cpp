#include "board/occupancy.h"

#include "board/state.h"
#include "board/types.h"

uint64_t occupied[2];
uint64_t kind_squares[2][7];

void recompute_occupied() {
  occupied[WHITE] = occupied[BLACK] = 0;
  for (uint64_t* masks : kind_squares)
    for (int k = 0; k < 7; ++k) masks[k] = 0;
  for (int sq = 0; sq < 64; ++sq) {
    const int s = side_at[sq];
    if (s != WHITE && s != BLACK) continue;
    occupied[s] |= square_bit(sq);
    const int k = piece_at[sq];
    if (k >= PAWN && k <= KING) kind_squares[s][k] |= square_bit(sq);
  }
}
