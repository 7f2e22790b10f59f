#include "board/snapshot.h"

#include <cstring>

#include "board/occupancy.h"
#include "board/state.h"

#define COPY_ARRAY(dst, src) std::memcpy(dst, src, sizeof(src))

void save_board(BoardSnapshot& s) {
  COPY_ARRAY(s.piece_at, piece_at);
  COPY_ARRAY(s.side_at, side_at);
  COPY_ARRAY(s.piece_squares, piece_squares);
  COPY_ARRAY(s.list_index, list_index);
  COPY_ARRAY(s.non_king_count, non_king_count);
  COPY_ARRAY(s.material, material);
  COPY_ARRAY(s.pawn_material, pawn_material);
  COPY_ARRAY(s.pawns_on_file, pawns_on_file);
  s.position_key = position_key;
  s.position_lock = position_lock;
  s.ep_square = ep_square;
  COPY_ARRAY(s.castled, castled);
  COPY_ARRAY(s.king_moves, king_moves);
  COPY_ARRAY(s.corner_moves, corner_moves);
  COPY_ARRAY(s.square_score, square_score);
  COPY_ARRAY(s.game_record, game_record);
  COPY_ARRAY(s.position_history, position_history);
  s.last_game_index = last_game_index;
  s.last_irreversible = last_irreversible;
  s.player_side = player_side;
  s.computer_side = computer_side;
  s.side_to_move = side_to_move;
  s.record_start_side = record_start_side;
  s.record_start_ep = record_start_ep;
}

void restore_board(const BoardSnapshot& s) {
  COPY_ARRAY(piece_at, s.piece_at);
  COPY_ARRAY(side_at, s.side_at);
  COPY_ARRAY(piece_squares, s.piece_squares);
  COPY_ARRAY(list_index, s.list_index);
  COPY_ARRAY(non_king_count, s.non_king_count);
  COPY_ARRAY(material, s.material);
  COPY_ARRAY(pawn_material, s.pawn_material);
  COPY_ARRAY(pawns_on_file, s.pawns_on_file);
  position_key = s.position_key;
  position_lock = s.position_lock;
  ep_square = s.ep_square;
  COPY_ARRAY(castled, s.castled);
  COPY_ARRAY(king_moves, s.king_moves);
  COPY_ARRAY(corner_moves, s.corner_moves);
  COPY_ARRAY(square_score, s.square_score);
  COPY_ARRAY(game_record, s.game_record);
  COPY_ARRAY(position_history, s.position_history);
  last_game_index = s.last_game_index;
  last_irreversible = s.last_irreversible;
  player_side = s.player_side;
  computer_side = s.computer_side;
  side_to_move = s.side_to_move;
  record_start_side = s.record_start_side;
  record_start_ep = s.record_start_ep;
  recompute_occupied();
}
