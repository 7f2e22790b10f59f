// Static evaluation of a position.
#pragma once

#include <cstdint>

#include "board/types.h"

// Scoring context of piece_score, set by its caller.
extern int16_t eval_side;
extern int16_t eval_enemy;
extern int16_t enemy_king_square;
extern const uint16_t* own_map;
extern const uint16_t* enemy_map;
extern const int16_t* own_pawns_on_file;
extern const int16_t* enemy_pawns_on_file;
extern int16_t en_prise_count[2];

// Sets the scoring context for the pieces of side s.
void set_scoring_context(Side s);
void static_score(Side side, int16_t& out);
int16_t piece_score(Square sq, Side side_to_move);
void king_danger(Square king_sq, int16_t& score);
