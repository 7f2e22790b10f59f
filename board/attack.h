// Square-attack test and king distance.
#pragma once

#include "board/lines.h"
#include "board/types.h"

struct Position;  // board/state.h

// 1 when a piece of `side` attacks `square`, else 0.
int is_attacked(const Position& pos, Square square, Side side);
// is_attacked as it would answer after a piece of the other side moved from
// `from` to `to`, taking whatever stood there: for a move that is neither
// castling nor en passant, before it is made.
int is_attacked_after(const Position& pos, Square square, Side side, Square from, Square to);
// King steps between two squares.
inline int square_distance(Square a, Square b) { return king_steps[a][b]; }
// 1 when the piece on `from` attacks `target` (a pawn by its capture
// steps), else 0.
int piece_attacks(const Position& pos, Square from, Square target);
// 1 when a bishop, rook or queen of `side` attacks `square` along the line
// from `square` through `vacated`, else 0: after a move from `vacated`, the
// only new attacks of pieces that did not move.
int attacked_through(const Position& pos, Square square, Side side, Square vacated);
// attacked_through as it would answer after a piece of the other side moved
// from `from` to `to`, taking whatever stood there (neither castling nor en
// passant), before the move is made.
int attacked_through_after(const Position& pos, Square square, Side side, Square from, Square to);
// 1 when a move of `side` from `from` to `to`, the piece arriving as `kind`,
// would attack `king`: by the moved piece or by a bishop, rook or queen
// uncovered on the line through `from`; for a move that is neither castling
// nor en passant, before it is made.
int checks_after(const Position& pos, Side side, Square from, Square to, PieceKind kind, Square king);
