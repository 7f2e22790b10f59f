#include "board/snapshot.h"

#include "board/state.h"

void save_board(BoardSnapshot& s) {
  s.position = position;
  s.player_side = player_side;
  s.computer_side = computer_side;
}

void restore_board(const BoardSnapshot& s) {
  position = s.position;
  player_side = s.player_side;
  computer_side = s.computer_side;
}
