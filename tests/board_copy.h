// A comparable copy of the position and its derived bookkeeping, for tests
// that change the board and expect it back exactly.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "board/types.h"

struct BoardCopy {
  std::array<int16_t, 64> piece{}, side{};
  std::set<int> pieces[2];  // the piece lists as sets: their order may change
  int16_t king_square[2]{};
  int16_t non_king[2]{}, material[2]{}, pawn_material[2]{};
  int16_t pawns_on_file[2][8]{};
  uint32_t key = 0, lock = 0;
  int16_t castled[2]{}, king_moves[2]{}, corner_moves[4]{};
  int16_t last_game_index = 0;
};

BoardCopy copy_board();
// Empty when equal, else a description of the first difference.
std::string board_difference(const BoardCopy& a, const BoardCopy& b);
// Clears history, killers, hints, the hash move and the square scores, so
// that generated scores hold only their own bonuses.
void clear_ordering_tables();
// The square of a name such as "e4".
inline Square square_at(const char* name) { return static_cast<Square>((name[1] - '1') * 8 + (name[0] - 'a')); }
