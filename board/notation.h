// Moves as text: the three notations every move can be written in.
#pragma once

#include <cstdint>

#include "board/types.h"

struct Position;  // board/state.h

extern char move_text[8];   // coordinate form: e2e4, e7e8n
extern char alt_text[8];    // piece letter and target: nf3, pe4, pe8n; O-O, O-O-O
extern char short_text[8];  // e4, ng1f3, n:f3, e:d5, e8n, e:d8n

// Fills the three buffers from the board as it stands; `promoted` is the
// kind a pawn becomes (NO_PIECE for every other move). A promotion ends in
// its piece letter, except a queen's at the console; in xboard mode a
// queen's too (e7e8q), the form the protocol gives every promotion.
void move_to_text(const Position& pos, Square from, Square to, int castling, PieceKind promoted);
// The same for a generated move: castling and promotion from its flags.
void entry_to_text(const Position& pos, const MoveEntry& e);
// The same for a packed move of the position on the board: a pawn's move to
// the last rank promotes to the kind of the move's promotion code.
void packed_to_text(const Position& pos, PackedMove m);

// Writes the moves of a line played out from the position on the board (a
// principal variation) one after the other: the pawns seen so far tell
// which moves promote.
struct LineText {
  uint64_t pawns;  // squares holding a pawn after the moves written
};
LineText start_line_text(const Position& pos);
void line_move_to_text(const Position& pos, LineText& line, PackedMove m);
// The kind a piece letter names, p n b r q k in either case; NO_PIECE for
// any other character.
PieceKind kind_of_letter(char c);
