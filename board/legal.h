// Legal moves on the board: whether a side has one, how much of a line is
// legal, and what the rules of chess say about the position.
#pragma once

#include <cstdint>

#include "board/types.h"

struct Position;  // board/state.h

// Whether one of move_list[first .. end - 1], moves of `side`, leaves its
// king safe.
bool list_has_legal_move(Position& pos, Side side, int first, int end);
// Whether the move of `side` leaves its king safe.
bool is_legal_move(Position& pos, Side side, const MoveEntry& e);
// Whether `side` has a legal move; generates at `ply`, a ply of move_list
// not in use.
bool has_legal_move(Position& pos, Side side, int ply);
// How many of line[1], line[2], ... (ended by 0, at most `longest`) can be
// played one after the other from the board, `side` moving first: it stops
// at the first illegal move and after a move that leaves the other side no
// legal move (a mate or a stalemate). Generates at `ply` and the plies
// after it. The board is left as it was.
int legal_line_length(Position& pos, Side side, const PackedMove* line, int longest, int ply);

// What the rules say about the position on the board.
enum Verdict : int16_t {
  PLAY_ON,
  CHECKMATE,      // the side to move is mated
  STALEMATE,
  THREEFOLD,      // the position stands for at least the third time
  FIFTY_MOVES,    // a hundred half-moves without a capture or pawn move
  DEAD_POSITION,  // no sequence of moves can mate either king
};
Verdict verdict_on_board(Position& pos, Side to_move, int ply);
bool is_draw(Verdict v);
// The comment of a draw's claim, as a GUI expects it ("Stalemate").
const char* draw_reason(Verdict v);
