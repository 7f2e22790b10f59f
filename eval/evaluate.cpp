#include "eval/evaluate.h"

int16_t eval_side;
int16_t eval_enemy;
int16_t enemy_king_square;
const uint16_t* own_map;
const uint16_t* enemy_map;
const int16_t* own_pawns_on_file;
const int16_t* enemy_pawns_on_file;
int16_t en_prise_count[2];

void set_scoring_context(Side) {}
void static_score(Side, int16_t& out) { out = 0; }
int16_t piece_score(Square, Side) { return 0; }
void king_danger(Square, int16_t&) {}
