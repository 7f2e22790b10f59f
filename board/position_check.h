// Whether the board holds a position the engine can play.
#pragma once

#include "board/types.h"

struct Position;  // board/state.h

// Exactly one king per side, at most 15 other pieces per side, no pawn on
// the first or last rank. Reads piece_at / side_at only.
int position_is_playable(const Position& pos);
// Whether `to_move` may be the side to move on the board: the other side's
// king does not stand in check, since it would be taken. Reads the piece
// lists, which must be up to date.
bool may_be_side_to_move(const Position& pos, Side to_move);
