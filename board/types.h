// Basic codes shared by every part of the engine: squares, pieces, sides,
// packed moves, move-list entries and game-record entries.
#pragma once

#include <cstdint>

using Square = int16_t;      // 0..63, rank * 8 + file; -1 = no square
using PieceKind = int16_t;   // NO_PIECE .. KING
using Side = int16_t;        // WHITE, BLACK, NEUTRAL (empty square)
// from * 256 + to, with the promotion code (below) in the top two bits;
// 0 = no move
using PackedMove = uint16_t;

constexpr PieceKind NO_PIECE = 0;
constexpr PieceKind PAWN = 1;
constexpr PieceKind KNIGHT = 2;
constexpr PieceKind BISHOP = 3;
constexpr PieceKind ROOK = 4;
constexpr PieceKind QUEEN = 5;
constexpr PieceKind KING = 6;

constexpr Side WHITE = 0;
constexpr Side BLACK = 1;
constexpr Side NEUTRAL = 2;

// Move flag bits. 0x01 is never used.
constexpr uint16_t MF_CAPTURE = 0x02;
constexpr uint16_t MF_DRAW = 0x04;
constexpr uint16_t MF_PROMOTE = 0x08;
constexpr uint16_t MF_CASTLE = 0x10;
constexpr uint16_t MF_EN_PASSANT = 0x20;
constexpr uint16_t MF_FINAL = 0x40;
constexpr uint16_t MF_PAWN_SEVENTH = 0x80;
// The promotion code of a promotion move, in bits 8 and 9.
constexpr uint16_t MF_PROMOTION_CODE = 0x0300;

// The kind a pawn is promoted to, as a two-bit code: 0 the queen (and every
// move that promotes nothing), 1 knight, 2 bishop, 3 rook. A queen
// promotion thus keeps the code of its squares.
constexpr PieceKind PROMOTION_KIND[4] = {QUEEN, KNIGHT, BISHOP, ROOK};
constexpr int promotion_code(PieceKind kind) {
  return kind == KNIGHT ? 1 : kind == BISHOP ? 2 : kind == ROOK ? 3 : 0;
}

struct MoveEntry {
  Square from;
  Square to;
  int16_t score;
  uint16_t flags;
};

struct GameRecordEntry {
  PackedMove move;
  int16_t score;
  int16_t depth;
  int16_t time;
  PieceKind captured_kind;
  Side captured_side;
  int32_t nodes;
  // The move's generation flags, kept in memory only (the save format has no
  // room for them; the move keeps the promotion code) so that "undo" can
  // restore promotions and en passant.
  uint16_t flags;
};

constexpr PackedMove pack_move(int from, int to, int code = 0) {
  return static_cast<PackedMove>((code << 14) | (from * 256 + to));
}
constexpr Square move_from(PackedMove m) { return static_cast<Square>((m >> 8) & 63); }
constexpr Square move_to(PackedMove m) { return static_cast<Square>(m & 63); }
// The kind a pawn becomes should the move be a promotion.
constexpr PieceKind promoted_kind(PackedMove m) { return PROMOTION_KIND[m >> 14]; }

// The kind a generated move turns its pawn into; NO_PIECE for a move that
// promotes nothing.
constexpr PieceKind promotion_of(const MoveEntry& e) {
  return (e.flags & MF_PROMOTE) ? PROMOTION_KIND[(e.flags & MF_PROMOTION_CODE) >> 8] : NO_PIECE;
}
constexpr PackedMove pack_entry(const MoveEntry& e) {
  return pack_move(e.from, e.to, (e.flags & MF_PROMOTION_CODE) >> 8);
}

// Capacities.
constexpr int MAX_PLY = 30;             // per-ply arrays of the search
constexpr int MAX_SEARCH_PLY = 28;      // nodes at this ply or deeper only evaluate
constexpr int MOVE_ARRAY_GUARD = 1900;  // a node whose list starts beyond this does not expand
// Room for the guard plus the longest pseudo-legal list, and for perft's
// ten plies of full lists.
constexpr int MOVE_LIST_SIZE = 4096;
// Half-moves a game may hold; the record has room beyond it for the
// deepest search path and for perft.
constexpr int GAME_MOVES_MAX = 1024;
constexpr int GAME_RECORD_SIZE = GAME_MOVES_MAX + 2 * MAX_PLY;
