#include "eval/bareking.h"

void bare_king_score(Side) {}
int16_t bishop_knight_score(Side, Square, Square) { return 0; }
int16_t pawn_race_score(Side, Side, Side, Square, Square, Square) { return 0; }
