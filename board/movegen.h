// Pseudo-legal move generation with ordering scores and flags.
#pragma once

#include "board/types.h"

// The move given the largest ordering bonus at the ply being generated.
extern PackedMove order_move;

void generate_moves(int ply, Side side);
void generate_piece_moves(Square square, int ply, Side side, Side xside);
void add_scored_move(Square from, Square to, int ply, Side xside);
void generate_captures(int ply, Side side, Side xside);
int castling_allowed(Side side, Square king_from, Square king_to);
