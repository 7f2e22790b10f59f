// Setting up the board from a FEN record.
#pragma once

struct Position;  // board/state.h

// Sets the position, the sides (the side to move becomes the user's) and an
// empty game record from the record; returns 1 when it was taken, 0 when
// refused (the board is then exactly as it was). The game-level set-up,
// which also restarts the search and leaves the book, is
// set_position_from_fen (frontend/game.h).
int set_board_from_fen(Position& pos, const char* fen);
