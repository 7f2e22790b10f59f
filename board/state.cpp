#include "board/state.h"

#include <cstdlib>

#include "board/history.h"
#include "board/occupancy.h"
#include "board/tables.h"

int16_t piece_at[64];
int16_t side_at[64];
int16_t file_of[64];
int16_t rank_of[64];

int16_t piece_squares[2][16];
int16_t list_index[64];
int16_t non_king_count[2];
int16_t material[2];
int16_t pawn_material[2];
int16_t pawns_on_file[2][8];

ZobristWords zobrist[2][7][64];
uint32_t position_key;
uint32_t position_lock;

int16_t ep_square = -1;
int16_t castled[2];
int16_t king_moves[2];
int16_t corner_moves[4];

int16_t knight_total[2], bishop_total[2], rook_total[2], queen_total[2];

int16_t square_score[64];
int16_t last_to = -1;
int16_t positional_delta;

MoveEntry move_list[MOVE_LIST_SIZE];
int16_t ply_start[MAX_PLY + 1];

GameRecordEntry game_record[GAME_RECORD_SIZE];
int16_t last_game_index = -1;
int16_t last_irreversible;

int16_t player_side = WHITE;
int16_t computer_side = BLACK;
int16_t side_to_move = WHITE;
int16_t record_start_side = WHITE;
int16_t record_start_ep = -1;

Side side_on_move() {
  if (last_game_index < 0) return record_start_side;
  if (last_game_index >= GAME_RECORD_SIZE) return player_side;
  // The piece that made the last move stands on its target square.
  const Side mover = side_at[move_to(game_record[last_game_index].move) & 63];
  return mover == NEUTRAL ? player_side : opponent_of[mover];
}

void fill_zobrist() {
  // The runtime generator, never seeded here, gives the same table in every run.
  for (int side = WHITE; side <= BLACK; ++side)
    for (int kind = PAWN; kind <= KING; ++kind)
      for (int sq = 0; sq < 64; ++sq) {
        ZobristWords& z = zobrist[side][kind][sq];
        z.key = static_cast<uint32_t>(std::rand());
        const uint32_t a = static_cast<uint32_t>(std::rand());
        const uint32_t b = static_cast<uint32_t>(std::rand());
        z.lock = (a << 16) | (b & 0xFFFF);
      }
}

void rebuild_board_state() {
  ep_square = -1;
  for (int s = 0; s < 2; ++s) {
    for (int f = 0; f < 8; ++f) pawns_on_file[s][f] = 0;
    pawn_material[s] = 0;
    material[s] = 0;
    non_king_count[s] = 0;
  }
  position_key = 0;
  position_lock = 0;
  for (int sq = 0; sq < 64; ++sq) {
    const int s = side_at[sq];
    if (s == NEUTRAL) continue;
    const int k = piece_at[sq];
    material[s] = static_cast<int16_t>(material[s] + piece_value[k]);
    if (k == PAWN) {
      pawn_material[s] = static_cast<int16_t>(pawn_material[s] + 100);
      ++pawns_on_file[s][file_of[sq]];
    }
    if (k == KING) {
      list_index[sq] = 0;
    } else {
      // A side can hold at most 15 pieces besides its king; positions with
      // more are refused before they reach the board.
      if (non_king_count[s] >= 15) continue;
      ++non_king_count[s];
      list_index[sq] = non_king_count[s];
    }
    piece_squares[s][list_index[sq]] = static_cast<int16_t>(sq);
    position_lock ^= zobrist[s][k][sq].lock;
    position_key ^= zobrist[s][k][sq].key;
  }
  recompute_occupied();
}

void recompute_hash_words() {
  position_key = 0;
  position_lock = 0;
  for (int sq = 0; sq < 64; ++sq) {
    const int s = side_at[sq];
    if (s == NEUTRAL) continue;
    position_lock ^= zobrist[s][piece_at[sq]][sq].lock;
    position_key ^= zobrist[s][piece_at[sq]][sq].key;
  }
}

void reset_board() {
  last_game_index = -1;
  last_irreversible = -1;
  castled[WHITE] = castled[BLACK] = 0;
  king_moves[WHITE] = king_moves[BLACK] = 0;
  for (int16_t& c : corner_moves) c = 0;
  computer_side = BLACK;
  player_side = WHITE;
  record_start_side = WHITE;
  record_start_ep = -1;
  for (int r = 0; r < 8; ++r)
    for (int f = 0; f < 8; ++f) {
      const int sq = r * 8 + f;
      file_of[sq] = static_cast<int16_t>(f);
      rank_of[sq] = static_cast<int16_t>(r);
      piece_at[sq] = initial_piece[sq];
      side_at[sq] = initial_side[sq];
    }
  rebuild_board_state();
  stamp_start_position(WHITE);
}
