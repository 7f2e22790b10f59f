#include "board/movegen.h"

#include "board/state.h"

PackedMove order_move;

void generate_moves(int ply, Side) { ply_start[ply + 1] = ply_start[ply]; }
void generate_piece_moves(Square, int, Side, Side) {}
void add_scored_move(Square, Square, int, Side) {}
void generate_captures(int ply, Side, Side) { ply_start[ply + 1] = ply_start[ply]; }
int castling_allowed(Side, Square, Square) { return 0; }
