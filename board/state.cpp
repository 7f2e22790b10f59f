#include "board/state.h"

#include <cstdlib>

#include "board/history.h"
#include "board/occupancy.h"
#include "board/tables.h"

int16_t file_of[64];
int16_t rank_of[64];

ZobristWords zobrist[2][7][64];

constinit thread_local Position position{};

constinit thread_local MoveEntry move_list[MOVE_LIST_SIZE]{};
constinit thread_local int16_t ply_start[MAX_PLY + 1]{};

int16_t player_side = WHITE;
int16_t computer_side = BLACK;

Side side_on_move() {
  if (position.last_game_index < 0) return position.record_start_side;
  if (position.last_game_index >= GAME_RECORD_SIZE) return player_side;
  // The piece that made the last move stands on its target square.
  const Side mover = position.side_at[move_to(position.game_record[position.last_game_index].move) & 63];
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
  position.ep_square = -1;
  for (int s = 0; s < 2; ++s) {
    for (int f = 0; f < 8; ++f) position.pawns_on_file[s][f] = 0;
    position.pawn_material[s] = 0;
    position.material[s] = 0;
    position.non_king_count[s] = 0;
  }
  position.position_key = 0;
  position.position_lock = 0;
  for (int sq = 0; sq < 64; ++sq) {
    const int s = position.side_at[sq];
    if (s == NEUTRAL) continue;
    const int k = position.piece_at[sq];
    position.material[s] = static_cast<int16_t>(position.material[s] + piece_value[k]);
    if (k == PAWN) {
      position.pawn_material[s] = static_cast<int16_t>(position.pawn_material[s] + 100);
      ++position.pawns_on_file[s][file_of[sq]];
    }
    if (k == KING) {
      position.list_index[sq] = 0;
    } else {
      // A side can hold at most 15 pieces besides its king; positions with
      // more are refused before they reach the board.
      if (position.non_king_count[s] >= 15) continue;
      ++position.non_king_count[s];
      position.list_index[sq] = position.non_king_count[s];
    }
    position.piece_squares[s][position.list_index[sq]] = static_cast<int16_t>(sq);
    position.position_lock ^= zobrist[s][k][sq].lock;
    position.position_key ^= zobrist[s][k][sq].key;
  }
  recompute_occupied();
}

void recompute_hash_words() {
  position.position_key = 0;
  position.position_lock = 0;
  for (int sq = 0; sq < 64; ++sq) {
    const int s = position.side_at[sq];
    if (s == NEUTRAL) continue;
    position.position_lock ^= zobrist[s][position.piece_at[sq]][sq].lock;
    position.position_key ^= zobrist[s][position.piece_at[sq]][sq].key;
  }
}

void reset_board() {
  position.last_game_index = -1;
  position.last_irreversible = -1;
  position.castled[WHITE] = position.castled[BLACK] = 0;
  position.king_moves[WHITE] = position.king_moves[BLACK] = 0;
  for (int16_t& c : position.corner_moves) c = 0;
  computer_side = BLACK;
  player_side = WHITE;
  position.record_start_side = WHITE;
  position.record_start_ep = -1;
  for (int r = 0; r < 8; ++r)
    for (int f = 0; f < 8; ++f) {
      const int sq = r * 8 + f;
      file_of[sq] = static_cast<int16_t>(f);
      rank_of[sq] = static_cast<int16_t>(r);
      position.piece_at[sq] = initial_piece[sq];
      position.side_at[sq] = initial_side[sq];
    }
  rebuild_board_state();
  stamp_start_position(WHITE);
}
