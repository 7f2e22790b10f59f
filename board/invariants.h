// Consistency checks of the board state, for tests, fuzzing and the
// checking build.
#pragma once

#include <cstddef>

struct Position;  // board/state.h

// True when every derived array agrees with piece_at / side_at: piece lists
// (any order), list indices, material, pawn counts and both hash words, and
// every index lies inside its table; and no pawn stands on a last rank. On failure a reason is written to why.
bool board_invariants_hold(const Position& pos, char* why, std::size_t cap);
// Aborts with the reason when the invariants do not hold.
void assert_board_invariants(const Position& pos, const char* where);
