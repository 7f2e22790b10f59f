#include "board/occupancy.h"

#include "board/state.h"
#include "board/types.h"


void recompute_occupied(Position& pos) {
  pos.occupied[WHITE] = pos.occupied[BLACK] = 0;
  for (uint64_t* masks : pos.kind_squares)
    for (int k = 0; k < 7; ++k) masks[k] = 0;
  for (int sq = 0; sq < 64; ++sq) {
    const int s = pos.side_at[sq];
    if (s != WHITE && s != BLACK) continue;
    pos.occupied[s] |= square_bit(sq);
    const int k = pos.piece_at[sq];
    if (k >= PAWN && k <= KING) pos.kind_squares[s][k] |= square_bit(sq);
  }
}
