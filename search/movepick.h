// The order in which the selective search tries the moves of a node: the
// transposition table's move, captures that win or hold material (by the
// static exchange, the most valuable victim first), the ply's killers,
// the counter move of the last move, the other quiet moves by history and
// by how they fared after the same moves one and two plies back
// (continuation), then captures that lose material and last the
// under-promotions. The moves are generated at once; the stages are ranges
// of an ordering key written over each entry's score, and the next move is
// the one of the highest key left.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "search/selective.h"

struct Position;  // board/state.h

constexpr int16_t KEY_TABLE_MOVE = 30000;
constexpr int16_t KEY_GOOD_CAPTURE = 20000;  // plus the victim's value less a tenth of the taker's
constexpr int16_t KEY_KILLER = 19000;        // the second killer one less
constexpr int16_t KEY_COUNTER = 18990;
constexpr int16_t HISTORY_LIMIT = 16000;     // quiet moves lie within +-HISTORY_LIMIT
constexpr int16_t KEY_BAD_CAPTURE = -20000;  // plus the victim's value less a tenth of the taker's
constexpr int16_t KEY_UNDER_PROMOTION = -30000;

// Whether a move of that key is one the search reduces and prunes as a
// quiet move: neither the table's move, a capture, a killer nor a counter.
constexpr bool is_plain_quiet_key(int key) { return key <= HISTORY_LIMIT && key >= -HISTORY_LIMIT; }

// The kind and target square of the move made `back` + 1 plies before
// `ply` (back 0 or 1), by which the continuation tables are indexed; false
// where that was a null move or lies above the root.
bool previous_move(const SelectiveState& s, int ply, int back, int& kind, int& to);
// What the history and the continuation tables say of the quiet move `m`
// of the piece of `kind`, by `side` at `ply`, within +-HISTORY_LIMIT.
int quiet_score(const SelectiveState& s, Side side, int ply, PieceKind kind, PackedMove m);

// Whether the entry takes a piece (en passant included).
bool takes_piece(const Position& pos, const MoveEntry& e);

// Writes the ordering key of each of move_list[first .. end), moves of
// `side` at `ply`, over its score; `table_move` (0 for none) goes first.
void order_moves(const Position& pos, const SelectiveState& s, Side side, int ply, int first, int end,
                 PackedMove table_move);
// The same for the captures and promotions of a quiescence node: by the
// victim and the taker alone.
void order_captures(const Position& pos, int first, int end);
