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
// An en-passant capture is recognised from the board and the record; a
// promotion needs the entry's MF_PROMOTE flag, so a queen whose entry is
// marked RF_FLAGS_UNKNOWN goes back as a queen.
void undo_last_move();

// Marks a game-record entry whose generation flags are not known (a game
// read from a file). Move flags never use this bit.
constexpr uint16_t RF_FLAGS_UNKNOWN = 0x01;

// For a game record read from a file, with the board, castled and
// king_moves already loaded: recounts corner_moves from the record's moves,
// then replays the record from the initial position. When every move is
// found among the generated moves and the replay ends on the loaded board,
// the entries get their exact flags and 1 is returned; otherwise every entry
// is marked RF_FLAGS_UNKNOWN and 0 is returned. The position, the record's
// other fields and last_game_index are left as they were.
int infer_record_flags();
