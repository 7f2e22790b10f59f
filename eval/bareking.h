// Scoring of endings against a bare king.
#pragma once

#include <cstdint>

#include "board/types.h"

// King, bishop and knight against king: how near the lone king is to a
// corner of the bishop's colour (dark corners; mirrored for a light bishop).
extern const int16_t bn_corner_table[64];

void bare_king_score(Side side);
int16_t bishop_knight_score(Side w, Square wk, Square lk);
int16_t pawn_race_score(Side side, Side w, Side l, Square wk, Square lk, Square sq);
