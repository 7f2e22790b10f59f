// Basic codes shared by every part of the engine: squares, pieces, sides,
// packed moves, move-list entries and game-record entries.
#pragma once

#include <cstdint>

using Square = int16_t;      // 0..63, rank * 8 + file; -1 = no square
using PieceKind = int16_t;   // NO_PIECE .. KING
using Side = int16_t;        // WHITE, BLACK, NEUTRAL (empty square)
using PackedMove = uint16_t; // from * 256 + to; 0 = no move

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
  // room for them) so that "undo" can restore promotions and en passant.
  uint16_t flags;
};

constexpr PackedMove pack_move(int from, int to) {
  return static_cast<PackedMove>(from * 256 + to);
}
constexpr Square move_from(PackedMove m) { return static_cast<Square>(m >> 8); }
constexpr Square move_to(PackedMove m) { return static_cast<Square>(m & 0xFF); }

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
