#include "board/history.h"

#include "board/settings.h"
#include "board/state.h"
#include "board/tables.h"


namespace {

constexpr Square KING_HOME[2] = {4, 60};
constexpr Square QUEEN_ROOK_HOME[2] = {CORNER_A1, CORNER_A8};
constexpr Square KING_ROOK_HOME[2] = {CORNER_H1, CORNER_H8};

inline bool own_piece(const Position& pos, Square sq, Side side, PieceKind kind) {
  return pos.piece_at[sq] == kind && pos.side_at[sq] == side;
}

// Bits 0..1: the king-side and queen-side castling rights of `side`: the
// king and that wing's rook have never moved. Inlined: every move made
// stamps both sides' rights.
[[gnu::always_inline]] inline int castling_rights(const Position& pos, Side side) {
  if ((pos.castled[side] | pos.king_moves[side]) != 0 || !own_piece(pos, KING_HOME[side], side, KING))
    return 0;
  int rights = 0;
  if (pos.corner_moves[2 * side + 1] == 0 && own_piece(pos, KING_ROOK_HOME[side], side, ROOK)) rights |= 1;
  if (pos.corner_moves[2 * side] == 0 && own_piece(pos, QUEEN_ROOK_HOME[side], side, ROOK)) rights |= 2;
  return rights;
}

// The square `to_move` can take en passant on now, or -1: a double step
// alone, with no pawn beside it, gives no chance.
int en_passant_chance(const Position& pos, Side to_move) {
  if (pos.ep_square < 16 || pos.ep_square > 47) return -1;
  const int from_rank = to_move == WHITE ? pos.ep_square - 8 : pos.ep_square + 8;
  const int file = file_of[pos.ep_square];
  if (file > 0 && own_piece(pos, static_cast<Square>(from_rank - 1), to_move, PAWN)) return pos.ep_square;
  if (file < 7 && own_piece(pos, static_cast<Square>(from_rank + 1), to_move, PAWN)) return pos.ep_square;
  return -1;
}

uint16_t chances_of(const Position& pos, Side to_move) {
  const int ep = en_passant_chance(pos, to_move);
  return static_cast<uint16_t>((to_move == BLACK ? 1 : 0) | castling_rights(pos, WHITE) << 1 |
                               castling_rights(pos, BLACK) << 3 | (ep + 1) << 5);
}

void stamp(const Position& pos, PositionStamp& s, Side to_move) {
  s.key = pos.position_key;
  s.lock = pos.position_lock;
  // The words are not kept up to date move by move while hashing is off.
  if (!hash_enabled) {
    s.key = s.lock = 0;
    for (int sq = 0; sq < 64; ++sq) {
      if (pos.side_at[sq] == NEUTRAL) continue;
      s.key ^= zobrist[pos.side_at[sq]][pos.piece_at[sq]][sq].key;
      s.lock ^= zobrist[pos.side_at[sq]][pos.piece_at[sq]][sq].lock;
    }
  }
  s.chances = chances_of(pos, to_move);
}

}  // namespace

void stamp_start_position(Position& pos, Side to_move) { stamp(pos, pos.position_history[0], to_move); }

void note_fifty_move_base(Position& pos, Square from, Square to) {
  pos.position_history[pos.last_game_index + 1].irreversible_before = pos.last_irreversible;
  if (resets_fifty_move_count(pos, from, to)) pos.last_irreversible = pos.last_game_index;
}

void stamp_position_after(Position& pos, Side mover) {
  stamp(pos, pos.position_history[pos.last_game_index + 1], opponent_of[mover]);
  if (pos.last_game_index == 0)
    pos.position_history[0].chances = static_cast<uint16_t>((pos.position_history[0].chances & ~1) |
                                                        (mover == BLACK ? 1 : 0));
}

void restore_fifty_move_base(Position& pos) {
  if (pos.last_game_index < 0 || pos.last_game_index >= GAME_RECORD_SIZE) return;
  pos.last_irreversible = pos.position_history[pos.last_game_index + 1].irreversible_before;
}

void forget_position_history(Position& pos) {
  const int last = pos.last_game_index < GAME_RECORD_SIZE ? pos.last_game_index : GAME_RECORD_SIZE - 1;
  for (int i = 0; i <= last + 1; ++i) {
    pos.position_history[i].chances = UNKNOWN_CHANCES;
    // Taking a move back leaves the count starting at the move before it.
    pos.position_history[i].irreversible_before = static_cast<int16_t>(i - 2);
  }
  pos.last_irreversible = static_cast<int16_t>(last);
}

bool same_position(const PositionStamp& a, const PositionStamp& b) {
  return a.chances != UNKNOWN_CHANCES && a.chances == b.chances && a.key == b.key &&
         a.lock == b.lock;
}

int16_t repetition_count(const Position& pos) {
  int last = pos.last_game_index;
  if (last >= GAME_RECORD_SIZE) last = GAME_RECORD_SIZE - 1;
  if (last < 0) return 0;
  // Positions before the last capture or pawn move cannot come back.
  const int first = pos.last_irreversible < -1 ? -1 : pos.last_irreversible;
  const PositionStamp& now = pos.position_history[last + 1];
  int16_t count = 0;
  for (int i = last - 1; i >= first; --i)
    if (same_position(pos.position_history[i + 1], now)) ++count;
  return count;
}
