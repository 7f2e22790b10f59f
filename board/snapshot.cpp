#include "board/snapshot.h"

#include "board/state.h"

void save_board(const Position& pos, BoardSnapshot& s) {
  s.position = pos;
  s.player_side = player_side;
  s.computer_side = computer_side;
}

void restore_board(Position& pos, const BoardSnapshot& s) {
  pos = s.position;
  player_side = s.player_side;
  computer_side = s.computer_side;
}
