// Scoring of endings against a bare king.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "eval/analysis.h"

struct Position;  // board/state.h

// King, bishop and knight against king: how near the lone king is to a
// corner of the bishop's colour (dark corners; mirrored for a light bishop).
extern const int16_t bn_corner_table[64];

// Scores the position for `side` into node_score, refreshing the weights'
// piece_material for the material on the board.
void bare_king_score(const Position& pos, PhaseWeights& weights, Side side);
int16_t bishop_knight_score(const Position& pos, const PhaseWeights& weights, Side w, Square wk, Square lk);
int16_t pawn_race_score(const Position& pos, Side side, Side w, Side l, Square wk, Square lk, Square sq);
