// Which squares each side's pieces stand on, one bit per square (bit n for
// square n), all together and kind by kind. Kept by making and taking back
// moves and set again by every rebuild or restore of the board, so that the
// generators and the attack test find the first piece along a line with one
// bit scan, and the evaluation walks the pieces of one kind at a time.
#pragma once

#include <cstdint>

struct Position;  // board/state.h

// The masks themselves are members of Position (board/state.h).

// From side_at and piece_at alone.
void recompute_occupied(Position& pos);

constexpr uint64_t square_bit(int sq) { return uint64_t{1} << sq; }

// The squares of the a-file; shifted by f, those of file f.
constexpr uint64_t FILE_A_SQUARES = 0x0101010101010101ull;
