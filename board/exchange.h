// Static exchange evaluation: what a capture wins or loses in material once
// both sides have taken on its square with their cheapest pieces for as
// long as it pays them, worked out without making any move.
#pragma once

#include "board/types.h"

struct Position;  // board/state.h

// The material the side moving `entry` gains by the exchange it starts on
// the target square, by piece_value (a pawn is 100); a quiet move scores
// what its piece risks there. Pins and checks are not seen.
int exchange_gain(const Position& pos, const MoveEntry& entry);
// Whether that gain is at least `threshold`.
bool exchange_at_least(const Position& pos, const MoveEntry& entry, int threshold);
