// Scoring of endings against a bare king.
#pragma once

#include <cstdint>

#include "board/tables.h"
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

// Whether one side has its king alone and the other no pawns, or pawns
// alone: such endings are scored by bare_king_score, by both searches. The pieces' value is taken from the material given:
// piece_material is refreshed only by full evaluations and may describe
// an earlier position.
inline bool is_bare_king_ending(const int16_t* material, const int16_t* pawn_material) {
  const int white_pieces = pieces_value(material[WHITE], pawn_material[WHITE]);
  const int black_pieces = pieces_value(material[BLACK], pawn_material[BLACK]);
  return (material[WHITE] == 1200 && (pawn_material[BLACK] == 0 || black_pieces == 0)) ||
         (material[BLACK] == 1200 && (pawn_material[WHITE] == 0 || white_pieces == 0));
}
