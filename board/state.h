// The one game position and everything derived from it, the shared move
// list and the game record. Every part of the engine reads and writes these
// globals directly.
#pragma once

#include <cstdint>

#include "board/types.h"

// Board arrays, indexed by square.
extern int16_t piece_at[64];
extern int16_t side_at[64];
extern int16_t file_of[64];
extern int16_t rank_of[64];

// Piece lists: entry 0 is the king, 1..non_king_count[side] the others.
extern int16_t piece_squares[2][16];
extern int16_t list_index[64];
extern int16_t non_king_count[2];
extern int16_t material[2];       // includes the king's 1200
extern int16_t pawn_material[2];  // 100 per pawn
extern int16_t pawns_on_file[2][8];

// Hash words: XOR over the pieces on the board of their zobrist words.
struct ZobristWords {
  uint32_t lock;
  uint32_t key;
};
extern ZobristWords zobrist[2][7][64];
extern uint32_t position_key;
extern uint32_t position_lock;

// Castling and en passant.
extern int16_t ep_square;
extern int16_t castled[2];
extern int16_t king_moves[2];
// Moves made from or onto each corner (a1, h1, a8, h8): castling on a wing
// needs its corner's count at 0.
extern int16_t corner_moves[4];

// Pieces of each kind per side, as the evaluation counts them before each
// search (pawn_total is the evaluation's own). Making a promotion counts its
// piece in: a knight, bishop or rook in and out with the move, a queen as
// present from then on.
extern int16_t knight_total[2], bishop_total[2], rook_total[2], queen_total[2];

// Incremental scoring state.
extern int16_t square_score[64];
extern int16_t last_to;
extern int16_t positional_delta;

// Move list shared by all plies; ply p holds ply_start[p] .. ply_start[p+1]-1.
extern MoveEntry move_list[MOVE_LIST_SIZE];
extern int16_t ply_start[MAX_PLY + 1];

// Game record.
extern GameRecordEntry game_record[GAME_RECORD_SIZE];
extern int16_t last_game_index;
extern int16_t last_irreversible;

// Sides.
extern int16_t player_side;
extern int16_t computer_side;
extern int16_t side_to_move;
// The side to move before the first move of the game record: White in a new
// game, the set-up side after a FEN record or the editor.
extern int16_t record_start_side;
// The en-passant square before the first move of the game record: the one
// a FEN record gives, -1 in a new game, after the editor and for a loaded
// game (a save file does not keep it).
extern int16_t record_start_ep;

// The side to move on the board, from the game record: the opponent of the
// side that made the last recorded move, or record_start_side when the
// record is empty. Moves are only ever made for this side.
Side side_on_move();

void fill_zobrist();
void rebuild_board_state();
// Recomputes position_key and position_lock from the board alone.
void recompute_hash_words();
// The board of a new game: the initial position, an empty record, White to
// move and the user playing White. The new game itself (reset_game) also
// resets the settings and reads the book.
void reset_board();
