// Pseudo-legal move generation with ordering scores and flags.
#pragma once

#include "board/types.h"

struct Position;  // board/state.h


// More than any position can produce: fifteen queens of 27 moves, the king's
// eight steps and two castlings (a pawn's twelve promotions, four kinds on
// three squares, are fewer than a queen's moves). A generation starting
// later than this before the end of move_list yields no moves.
constexpr int MAX_MOVES_PER_POSITION = 448;

// Every promotion comes as four moves: the queen's where the pawn's moves
// are, the knight's, rook's and bishop's at the end of the list.
void generate_moves(const Position& pos, int ply, Side side);
void generate_piece_moves(const Position& pos, Square square, int ply, Side side, Side xside);
void add_scored_move(const Position& pos, Square from, Square to, int ply, Side xside);
// Promotions here are to a queen only.
void generate_captures(const Position& pos, int ply, Side side, Side xside);
int castling_allowed(const Position& pos, Side side, Square king_from, Square king_to);
