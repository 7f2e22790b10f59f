#include "tests/board_copy.h"

#include <cstring>

#include "board/ordering.h"
#include "board/state.h"
#include "search/tt.h"

BoardCopy copy_board() {
  BoardCopy c;
  for (int sq = 0; sq < 64; ++sq) {
    c.piece[sq] = position.piece_at[sq];
    c.side[sq] = position.side_at[sq];
  }
  for (int s = 0; s < 2; ++s) {
    c.king_square[s] = position.piece_squares[s][0];
    for (int i = 1; i <= position.non_king_count[s]; ++i) c.pieces[s].insert(position.piece_squares[s][i]);
    c.non_king[s] = position.non_king_count[s];
    c.material[s] = position.material[s];
    c.pawn_material[s] = position.pawn_material[s];
    for (int f = 0; f < 8; ++f) c.pawns_on_file[s][f] = position.pawns_on_file[s][f];
    c.castled[s] = position.castled[s];
    c.king_moves[s] = position.king_moves[s];
  }
  for (int i = 0; i < 4; ++i) c.corner_moves[i] = position.corner_moves[i];
  c.key = position.position_key;
  c.lock = position.position_lock;
  c.last_game_index = position.last_game_index;
  return c;
}

std::string board_difference(const BoardCopy& a, const BoardCopy& b) {
  for (int sq = 0; sq < 64; ++sq)
    if (a.piece[sq] != b.piece[sq] || a.side[sq] != b.side[sq]) return "square " + std::to_string(sq);
  for (int s = 0; s < 2; ++s) {
    const std::string side = s ? " (black)" : " (white)";
    if (a.king_square[s] != b.king_square[s]) return "king square" + side;
    if (a.pieces[s] != b.pieces[s]) return "piece list" + side;
    if (a.non_king[s] != b.non_king[s]) return "non_king_count" + side;
    if (a.material[s] != b.material[s]) return "material" + side;
    if (a.pawn_material[s] != b.pawn_material[s]) return "pawn_material" + side;
    if (std::memcmp(a.pawns_on_file[s], b.pawns_on_file[s], sizeof a.pawns_on_file[s])) return "pawns_on_file" + side;
    if (a.castled[s] != b.castled[s]) return "castled" + side;
    if (a.king_moves[s] != b.king_moves[s]) return "king_moves" + side;
  }
  for (int i = 0; i < 4; ++i)
    if (a.corner_moves[i] != b.corner_moves[i]) return "corner_moves " + std::to_string(i);
  if (a.key != b.key) return "position_key";
  if (a.lock != b.lock) return "position_lock";
  if (a.last_game_index != b.last_game_index) return "last_game_index";
  return "";
}

void clear_ordering_tables() {
  ordering = OrderingTables{};
  position.last_to = -1;
  for (int16_t& v : position.square_score) v = 0;
}
