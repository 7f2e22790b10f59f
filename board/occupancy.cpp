#include "board/occupancy.h"

#include "board/state.h"
#include "board/types.h"

uint64_t occupied[2];

void recompute_occupied() {
  occupied[WHITE] = occupied[BLACK] = 0;
  for (int sq = 0; sq < 64; ++sq)
    if (side_at[sq] == WHITE || side_at[sq] == BLACK) occupied[side_at[sq]] |= square_bit(sq);
}
