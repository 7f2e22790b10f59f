#include "board/makemove.h"

void play_move(Side, const MoveEntry&, UndoInfo&) {}
void take_back_move(Side, const MoveEntry&, const UndoInfo&) {}
void en_passant_fixup(Square, Square, EnPassantMode, Side) {}
void hash_move_piece(Side, PieceKind, Square, Square) {}
void undo_castling(Side, Square, Square) {}
void undo_last_move() {}
