#include "board/position_check.h"

#include "board/attack.h"
#include "board/state.h"
#include "board/tables.h"
#include "board/types.h"

int position_is_playable(const Position& pos) {
  int kings[2] = {0, 0};
  int others[2] = {0, 0};
  for (int sq = 0; sq < 64; ++sq) {
    const int s = pos.side_at[sq];
    const int k = pos.piece_at[sq];
    if (s == NEUTRAL) {
      if (k != NO_PIECE) return 0;
      continue;
    }
    if ((s != WHITE && s != BLACK) || k < PAWN || k > KING) return 0;
    if (k == KING) {
      ++kings[s];
    } else {
      ++others[s];
    }
    if (k == PAWN && (sq < 8 || sq >= 56)) return 0;
  }
  for (int s = 0; s < 2; ++s)
    if (kings[s] != 1 || others[s] > 15) return 0;
  return 1;
}

bool may_be_side_to_move(const Position& pos, Side to_move) {
  return !is_attacked(pos, pos.piece_squares[opponent_of[to_move]][0], to_move);
}
