// Making and taking back moves, with incremental bookkeeping.
#pragma once

#include "board/types.h"

// What play_move hands back for take_back_move.
struct UndoInfo {
  PieceKind captured_kind;
  Side captured_side;
  int16_t from_score;
  int16_t to_score;
};

void play_move(Side side, const MoveEntry& entry, UndoInfo& undo);
void take_back_move(Side side, const MoveEntry& entry, const UndoInfo& undo);
enum class EnPassantMode { remove, restore };
void en_passant_fixup(Square from, Square to, EnPassantMode mode, Side captured_side);
void hash_move_piece(Side side, PieceKind kind, Square from, Square to);
void undo_castling(Side side, Square king_from, Square king_to);
// Takes back game_record[last_game_index] ("undo"; "remove" calls it twice).
void undo_last_move();
