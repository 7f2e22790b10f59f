#include "board/occupancy.h"

#include "board/state.h"
#include "board/types.h"


void recompute_occupied() {
  position.occupied[WHITE] = position.occupied[BLACK] = 0;
  for (uint64_t* masks : position.kind_squares)
    for (int k = 0; k < 7; ++k) masks[k] = 0;
  for (int sq = 0; sq < 64; ++sq) {
    const int s = position.side_at[sq];
    if (s != WHITE && s != BLACK) continue;
    position.occupied[s] |= square_bit(sq);
    const int k = position.piece_at[sq];
    if (k >= PAWN && k <= KING) position.kind_squares[s][k] |= square_bit(sq);
  }
}
