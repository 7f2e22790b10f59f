// The game position and everything derived from it, the move list and the
// game record.
#pragma once

#include <cstdint>

#include "board/types.h"

// The squares' files and ranks, filled once at start-up.
extern int16_t file_of[64];
extern int16_t rank_of[64];

// Hash words: XOR over the pieces on the board of their zobrist words.
struct ZobristWords {
  uint32_t lock;
  uint32_t key;
};
extern ZobristWords zobrist[2][7][64];

// One position of the game: the same stamp means the same position by the
// rules of chess.
struct PositionStamp {
  uint32_t key;   // both hash words, so that one word's collision is no match
  uint32_t lock;
  uint16_t chances;  // side to move, castling rights, en-passant capture
  int16_t irreversible_before;  // last_irreversible before the move was made
};

// A position with the game that led to it: the board and everything the
// engine keeps up to date from it as moves are made and taken back, and the
// game record with the positions it passed through. Copying the object
// copies the whole game.
struct Position {
  // Board arrays, indexed by square.
  int16_t piece_at[64];
  int16_t side_at[64];

  // Piece lists: entry 0 is the king, 1..non_king_count[side] the others.
  int16_t piece_squares[2][16];
  int16_t list_index[64];
  int16_t non_king_count[2];
  int16_t material[2];       // includes the king's 1200
  int16_t pawn_material[2];  // 100 per pawn
  int16_t pawns_on_file[2][8];

  // Which squares each side's pieces stand on, one bit per square (bit n
  // for square n), all together and by PieceKind (entry NO_PIECE stays
  // empty); see board/occupancy.h.
  uint64_t occupied[2];
  uint64_t kind_squares[2][7];

  // XOR over the pieces on the board of their zobrist words.
  uint32_t position_key;
  uint32_t position_lock;

  // Castling and en passant.
  int16_t ep_square = -1;
  int16_t castled[2];
  int16_t king_moves[2];
  // Moves made from or onto each corner (a1, h1, a8, h8): castling on a
  // wing needs its corner's count at 0.
  int16_t corner_moves[4];

  // Pieces of each kind per side, as the evaluation counts them before each
  // search (pawn_total is the evaluation's own). Making a promotion counts
  // its piece in: a knight, bishop or rook in and out with the move, a queen
  // as present from then on.
  int16_t knight_total[2], bishop_total[2], rook_total[2], queen_total[2];

  // Incremental scoring state.
  int16_t square_score[64];
  int16_t last_to = -1;
  int16_t positional_delta;

  // Game record.
  GameRecordEntry game_record[GAME_RECORD_SIZE];
  int16_t last_game_index = -1;
  int16_t last_irreversible;
  // Entry i + 1 holds the position after game_record[i]; entry 0 the
  // position before the record's first move (board/history.h).
  PositionStamp position_history[GAME_RECORD_SIZE + 1];

  int16_t side_to_move;
  // The side to move before the first move of the game record: White in a
  // new game, the set-up side after a FEN record or the editor.
  int16_t record_start_side;
  // The en-passant square before the first move of the game record: the
  // one a FEN record gives, -1 in a new game, after the editor and for a
  // loaded game (a save file does not keep it).
  int16_t record_start_ep = -1;
};

// The position this thread works on: the game's own on the main thread, a
// copy of it on each helper thread of a search.
extern thread_local constinit Position position;

// Move list shared by all plies; ply p holds ply_start[p] .. ply_start[p+1]-1.
// Each thread generates into its own.
extern thread_local constinit MoveEntry move_list[MOVE_LIST_SIZE];
extern thread_local constinit int16_t ply_start[MAX_PLY + 1];

// Sides.
extern int16_t player_side;
extern int16_t computer_side;

// The side to move on the board, from the game record: the opponent of the
// side that made the last recorded move, or record_start_side when the
// record is empty. Moves are only ever made for this side.
Side side_on_move(const Position& pos);

void fill_zobrist();
void rebuild_board_state(Position& pos);
// Recomputes position_key and position_lock from the board alone.
void recompute_hash_words(Position& pos);
// The board of a new game: the initial position, an empty record, White to
// move and the user playing White. The new game itself (reset_game) also
// resets the settings and reads the book.
void reset_board(Position& pos);
