// A copy of the whole position and its game record, so that a refused FEN
// or edit can put the board back exactly as it was.
#pragma once

#include "board/state.h"

struct BoardSnapshot {
  Position position;
  int16_t player_side, computer_side;
};

void save_board(const Position& pos, BoardSnapshot& s);
void restore_board(Position& pos, const BoardSnapshot& s);
