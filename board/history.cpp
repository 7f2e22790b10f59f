#include "board/history.h"

#include "board/settings.h"
#include "board/state.h"
#include "board/tables.h"


namespace {

constexpr Square KING_HOME[2] = {4, 60};
constexpr Square QUEEN_ROOK_HOME[2] = {CORNER_A1, CORNER_A8};
constexpr Square KING_ROOK_HOME[2] = {CORNER_H1, CORNER_H8};

inline bool own_piece(Square sq, Side side, PieceKind kind) {
  return position.piece_at[sq] == kind && position.side_at[sq] == side;
}

// Bits 0..1: the king-side and queen-side castling rights of `side`: the
// king and that wing's rook have never moved. Inlined: every move made
// stamps both sides' rights.
[[gnu::always_inline]] inline int castling_rights(Side side) {
  if ((position.castled[side] | position.king_moves[side]) != 0 || !own_piece(KING_HOME[side], side, KING))
    return 0;
  int rights = 0;
  if (position.corner_moves[2 * side + 1] == 0 && own_piece(KING_ROOK_HOME[side], side, ROOK)) rights |= 1;
  if (position.corner_moves[2 * side] == 0 && own_piece(QUEEN_ROOK_HOME[side], side, ROOK)) rights |= 2;
  return rights;
}

// The square `to_move` can take en passant on now, or -1: a double step
// alone, with no pawn beside it, gives no chance.
int en_passant_chance(Side to_move) {
  if (position.ep_square < 16 || position.ep_square > 47) return -1;
  const int from_rank = to_move == WHITE ? position.ep_square - 8 : position.ep_square + 8;
  const int file = file_of[position.ep_square];
  if (file > 0 && own_piece(static_cast<Square>(from_rank - 1), to_move, PAWN)) return position.ep_square;
  if (file < 7 && own_piece(static_cast<Square>(from_rank + 1), to_move, PAWN)) return position.ep_square;
  return -1;
}

uint16_t chances_of(Side to_move) {
  const int ep = en_passant_chance(to_move);
  return static_cast<uint16_t>((to_move == BLACK ? 1 : 0) | castling_rights(WHITE) << 1 |
                               castling_rights(BLACK) << 3 | (ep + 1) << 5);
}

void stamp(PositionStamp& s, Side to_move) {
  s.key = position.position_key;
  s.lock = position.position_lock;
  // The words are not kept up to date move by move while hashing is off.
  if (!hash_enabled) {
    s.key = s.lock = 0;
    for (int sq = 0; sq < 64; ++sq) {
      if (position.side_at[sq] == NEUTRAL) continue;
      s.key ^= zobrist[position.side_at[sq]][position.piece_at[sq]][sq].key;
      s.lock ^= zobrist[position.side_at[sq]][position.piece_at[sq]][sq].lock;
    }
  }
  s.chances = chances_of(to_move);
}

}  // namespace

void stamp_start_position(Side to_move) { stamp(position.position_history[0], to_move); }

void note_fifty_move_base(Square from, Square to) {
  position.position_history[position.last_game_index + 1].irreversible_before = position.last_irreversible;
  if (resets_fifty_move_count(from, to)) position.last_irreversible = position.last_game_index;
}

void stamp_position_after(Side mover) {
  stamp(position.position_history[position.last_game_index + 1], opponent_of[mover]);
  if (position.last_game_index == 0)
    position.position_history[0].chances = static_cast<uint16_t>((position.position_history[0].chances & ~1) |
                                                        (mover == BLACK ? 1 : 0));
}

void restore_fifty_move_base() {
  if (position.last_game_index < 0 || position.last_game_index >= GAME_RECORD_SIZE) return;
  position.last_irreversible = position.position_history[position.last_game_index + 1].irreversible_before;
}

void forget_position_history() {
  const int last = position.last_game_index < GAME_RECORD_SIZE ? position.last_game_index : GAME_RECORD_SIZE - 1;
  for (int i = 0; i <= last + 1; ++i) {
    position.position_history[i].chances = UNKNOWN_CHANCES;
    // Taking a move back leaves the count starting at the move before it.
    position.position_history[i].irreversible_before = static_cast<int16_t>(i - 2);
  }
  position.last_irreversible = static_cast<int16_t>(last);
}

bool same_position(const PositionStamp& a, const PositionStamp& b) {
  return a.chances != UNKNOWN_CHANCES && a.chances == b.chances && a.key == b.key &&
         a.lock == b.lock;
}

int16_t repetition_count() {
  int last = position.last_game_index;
  if (last >= GAME_RECORD_SIZE) last = GAME_RECORD_SIZE - 1;
  if (last < 0) return 0;
  // Positions before the last capture or pawn move cannot come back.
  const int first = position.last_irreversible < -1 ? -1 : position.last_irreversible;
  const PositionStamp& now = position.position_history[last + 1];
  int16_t count = 0;
  for (int i = last - 1; i >= first; --i)
    if (same_position(position.position_history[i + 1], now)) ++count;
  return count;
}
