// Scoring of endings against a bare king.
#pragma once

#include <cstdint>

#include "board/types.h"

void bare_king_score(Side side);
int16_t bishop_knight_score(Side w, Square wk, Square lk);
int16_t pawn_race_score(Side side, Side w, Side l, Square wk, Square lk, Square sq);
