// The positions a game has passed through, for the repetition test, and the
// fifty-move count's base before each move, for taking moves back.
#pragma once

#include <cstdint>

#include "board/state.h"
#include "board/types.h"

// A position whose chances are not known (a game that could not be
// replayed); it matches no position.
constexpr uint16_t UNKNOWN_CHANCES = 0xFFFF;

// The record has been emptied: the board is the game's first position.
// The side to move is taken again from the first move made, since an
// edited board does not say whose turn it is.
void stamp_start_position(Position& pos, Side to_move);
// Whether the move from `from` to `to`, not yet made, is a capture or a pawn
// move: the fifty-move count starts again after it.
inline bool resets_fifty_move_count(const Position& pos, Square from, Square to) {
  return pos.piece_at[from] == PAWN || pos.side_at[to] != NEUTRAL;
}
// Called by play_move once the record entry is taken and before the board
// changes: keeps the fifty-move base and moves it on a capture or pawn move.
void note_fifty_move_base(Position& pos, Square from, Square to);
// Called by play_move after the board has changed.
void stamp_position_after(Position& pos, Side mover);
// Called when the last record entry is taken back, before last_game_index
// goes down.
void restore_fifty_move_base(Position& pos);
// For a record whose positions are unknown: no earlier position counts as
// a repetition, and the fifty-move count starts now.
void forget_position_history(Position& pos);

bool same_position(const PositionStamp& a, const PositionStamp& b);
// How often the position on the board occurred before since the last
// capture or pawn move.
int16_t repetition_count(const Position& pos);
