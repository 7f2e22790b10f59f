#include "board/exchange.h"

#include "board/lines.h"
#include "board/occupancy.h"
#include "board/state.h"
#include "board/tables.h"

namespace {

// Every piece of either side among `occupied` that attacks `sq`: sliders
// see through the squares the exchange has emptied.
uint64_t attackers_of(const Position& pos, Square sq, uint64_t occupied) {
  const uint64_t* w = pos.kind_squares[WHITE];
  const uint64_t* b = pos.kind_squares[BLACK];
  const uint64_t diagonal = w[BISHOP] | w[QUEEN] | b[BISHOP] | b[QUEEN];
  const uint64_t straight = w[ROOK] | w[QUEEN] | b[ROOK] | b[QUEEN];
  const uint64_t found = (move_tables.pawn_capture_mask[BLACK][sq] & w[PAWN]) |
                         (move_tables.pawn_capture_mask[WHITE][sq] & b[PAWN]) |
                         (move_tables.knight_mask[sq] & (w[KNIGHT] | b[KNIGHT])) |
                         (move_tables.king_mask[sq] & (w[KING] | b[KING])) |
                         (bishop_reach(sq, occupied) & diagonal) | (rook_reach(sq, occupied) & straight);
  return found & occupied;
}

// The square of the cheapest piece of `side` among `attackers`, its kind in
// *kind; -1 when there is none.
int cheapest_attacker(const Position& pos, uint64_t attackers, Side side, PieceKind* kind) {
  for (PieceKind k = PAWN; k <= KING; ++k) {
    const uint64_t mine = attackers & pos.kind_squares[side][k];
    if (mine != 0) {
      *kind = k;
      return __builtin_ctzll(mine);
    }
  }
  return -1;
}

}  // namespace

int exchange_gain(const Position& pos, const MoveEntry& entry) {
  const Square from = entry.from;
  const Square to = entry.to;
  const Side side = pos.side_at[from];
  uint64_t occupied = pos.occupied[WHITE] | pos.occupied[BLACK];
  // gain[d]: what the side making capture d wins, should the other side stop there.
  int gain[34];
  int d = 0;
  PieceKind on_square = pos.piece_at[from];
  gain[0] = piece_value[pos.piece_at[to]];
  if (entry.flags & MF_EN_PASSANT) {
    gain[0] = piece_value[PAWN];
    occupied &= ~square_bit(side == WHITE ? to - 8 : to + 8);
  }
  if (entry.flags & MF_PROMOTE) {
    on_square = promotion_of(entry);
    gain[0] += piece_value[on_square] - piece_value[PAWN];
  }
  occupied &= ~square_bit(from);
  Side to_move = opponent_of[side];
  for (;;) {
    PieceKind kind = NO_PIECE;
    const int sq = cheapest_attacker(pos, attackers_of(pos, to, occupied), to_move, &kind);
    if (sq < 0 || d + 1 >= 33) break;
    // A king may take only where nothing can take it back.
    if (kind == KING &&
        (attackers_of(pos, to, occupied & ~square_bit(sq)) & pos.occupied[opponent_of[to_move]]) != 0)
      break;
    ++d;
    gain[d] = piece_value[on_square] - gain[d - 1];
    occupied &= ~square_bit(sq);
    on_square = kind;
    to_move = opponent_of[to_move];
  }
  // Each side takes only when that is better for it than stopping.
  for (; d > 0; --d) gain[d - 1] = gain[d - 1] < -gain[d] ? gain[d - 1] : -gain[d];
  return gain[0];
}

bool exchange_at_least(const Position& pos, const MoveEntry& entry, int threshold) {
  // Without a promotion the exchange gains at most the victim, and at least
  // the victim less the piece that takes, which the other side may win back
  // at once: most captures are judged without working the exchange out.
  if (!(entry.flags & MF_PROMOTE)) {
    const int victim = piece_value[(entry.flags & MF_EN_PASSANT) ? PAWN : pos.piece_at[entry.to]];
    if (victim < threshold) return false;
    if (victim - piece_value[pos.piece_at[entry.from]] >= threshold) return true;
  }
  return exchange_gain(pos, entry) >= threshold;
}
