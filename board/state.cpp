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

Side side_on_move(const Position& pos) {
  if (pos.last_game_index < 0) return pos.record_start_side;
  if (pos.last_game_index >= GAME_RECORD_SIZE) return player_side;
  // The piece that made the last move stands on its target square.
  const Side mover = pos.side_at[move_to(pos.game_record[pos.last_game_index].move) & 63];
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

void rebuild_board_state(Position& pos) {
  pos.ep_square = -1;
  for (int s = 0; s < 2; ++s) {
    for (int f = 0; f < 8; ++f) pos.pawns_on_file[s][f] = 0;
    pos.pawn_material[s] = 0;
    pos.material[s] = 0;
    pos.non_king_count[s] = 0;
  }
  pos.position_key = 0;
  pos.position_lock = 0;
  for (int sq = 0; sq < 64; ++sq) {
    const int s = pos.side_at[sq];
    if (s == NEUTRAL) continue;
    const int k = pos.piece_at[sq];
    pos.material[s] = static_cast<int16_t>(pos.material[s] + piece_value[k]);
    if (k == PAWN) {
      pos.pawn_material[s] = static_cast<int16_t>(pos.pawn_material[s] + 100);
      ++pos.pawns_on_file[s][file_of[sq]];
    }
    if (k == KING) {
      pos.list_index[sq] = 0;
    } else {
      // A side can hold at most 15 pieces besides its king; positions with
      // more are refused before they reach the board.
      if (pos.non_king_count[s] >= 15) continue;
      ++pos.non_king_count[s];
      pos.list_index[sq] = pos.non_king_count[s];
    }
    pos.piece_squares[s][pos.list_index[sq]] = static_cast<int16_t>(sq);
    pos.position_lock ^= zobrist[s][k][sq].lock;
    pos.position_key ^= zobrist[s][k][sq].key;
  }
  recompute_occupied(pos);
}

void recompute_hash_words(Position& pos) {
  pos.position_key = 0;
  pos.position_lock = 0;
  for (int sq = 0; sq < 64; ++sq) {
    const int s = pos.side_at[sq];
    if (s == NEUTRAL) continue;
    pos.position_lock ^= zobrist[s][pos.piece_at[sq]][sq].lock;
    pos.position_key ^= zobrist[s][pos.piece_at[sq]][sq].key;
  }
}

void reset_board(Position& pos) {
  pos.last_game_index = -1;
  pos.last_irreversible = -1;
  pos.castled[WHITE] = pos.castled[BLACK] = 0;
  pos.king_moves[WHITE] = pos.king_moves[BLACK] = 0;
  for (int16_t& c : pos.corner_moves) c = 0;
  computer_side = BLACK;
  player_side = WHITE;
  pos.record_start_side = WHITE;
  pos.record_start_ep = -1;
  for (int r = 0; r < 8; ++r)
    for (int f = 0; f < 8; ++f) {
      const int sq = r * 8 + f;
      file_of[sq] = static_cast<int16_t>(f);
      rank_of[sq] = static_cast<int16_t>(r);
      pos.piece_at[sq] = initial_piece[sq];
      pos.side_at[sq] = initial_side[sq];
    }
  rebuild_board_state(pos);
  stamp_start_position(pos, WHITE);
}
