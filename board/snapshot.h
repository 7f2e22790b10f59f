// A copy of the whole position and its game record, so that a refused FEN
// or edit can put the board back exactly as it was.
#pragma once

#include "board/history.h"
#include "board/types.h"

struct BoardSnapshot {
  int16_t piece_at[64], side_at[64];
  int16_t piece_squares[2][16], list_index[64], non_king_count[2];
  int16_t material[2], pawn_material[2], pawns_on_file[2][8];
  uint32_t position_key, position_lock;
  int16_t ep_square, castled[2], king_moves[2], corner_moves[4];
  int16_t square_score[64];
  GameRecordEntry game_record[GAME_RECORD_SIZE];
  PositionStamp position_history[GAME_RECORD_SIZE + 1];
  int16_t last_game_index, last_irreversible;
  int16_t player_side, computer_side, side_to_move, record_start_side, record_start_ep;
};

void save_board(BoardSnapshot& s);
void restore_board(const BoardSnapshot& s);
