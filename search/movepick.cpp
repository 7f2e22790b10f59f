#include "search/movepick.h"

#include "board/exchange.h"
#include "board/state.h"
#include "board/tables.h"

namespace {

// Victim first, then the cheaper taker: a pawn taking a queen before a
// queen taking a queen.
int capture_rank(const Position& pos, const MoveEntry& e) {
  const PieceKind victim = (e.flags & MF_EN_PASSANT) ? PAWN : pos.piece_at[e.to];
  return piece_value[victim] + ((e.flags & MF_PROMOTE) ? piece_value[promotion_of(e)] : 0) -
         piece_value[pos.piece_at[e.from]] / 10;
}

int16_t quiet_key(const Position& pos, const SelectiveState& s, Side side, int ply, PackedMove m,
                  PackedMove counter) {
  if (m == s.killers[ply][0]) return KEY_KILLER;
  if (m == s.killers[ply][1]) return KEY_KILLER - 1;
  if (m == counter) return KEY_COUNTER;
  return static_cast<int16_t>(quiet_score(s, side, ply, pos.piece_at[move_from(m)], m));
}

}  // namespace

bool previous_move(const SelectiveState& s, int ply, int back, int& kind, int& to) {
  const int at = ply - 1 - back;
  if (at < 1 || s.null_at[at] || s.move_at[at] == 0) return false;
  kind = s.mover_at[at];
  to = move_to(s.move_at[at]);
  return true;
}

int quiet_score(const SelectiveState& s, Side side, int ply, PieceKind kind, PackedMove m) {
  const int to = move_to(m);
  int score = s.history[side][move_from(m)][to];
  for (int back = 0; back < 2; ++back) {
    int previous_kind, previous_to;
    if (previous_move(s, ply, back, previous_kind, previous_to))
      score += s.continuation[side][back][previous_kind][previous_to][kind][to];
  }
  return score > HISTORY_LIMIT ? HISTORY_LIMIT : score < -HISTORY_LIMIT ? -HISTORY_LIMIT : score;
}

bool takes_piece(const Position& pos, const MoveEntry& e) {
  return pos.side_at[e.to] != NEUTRAL || (e.flags & MF_EN_PASSANT);
}

void order_moves(const Position& pos, const SelectiveState& s, Side side, int ply, int first, int end,
                 PackedMove table_move) {
  const PackedMove counter = ply > 1 && !s.null_at[ply - 1] && s.move_at[ply - 1] != 0
                                 ? s.counter[side][s.mover_at[ply - 1]][move_to(s.move_at[ply - 1])]
                                 : 0;
  for (int i = first; i < end; ++i) {
    MoveEntry& e = move_list[i];
    const PackedMove m = pack_entry(e);
    const PieceKind promotion = promotion_of(e);
    int key;
    if (m == table_move)
      key = KEY_TABLE_MOVE;
    else if (promotion != NO_PIECE && promotion != QUEEN)
      key = KEY_UNDER_PROMOTION;
    else if (takes_piece(pos, e) || promotion == QUEEN)
      key = (exchange_at_least(pos, e, 0) ? KEY_GOOD_CAPTURE : KEY_BAD_CAPTURE) + capture_rank(pos, e);
    else
      key = quiet_key(pos, s, side, ply, m, counter);
    e.score = static_cast<int16_t>(key);
  }
}

void order_captures(const Position& pos, int first, int end) {
  for (int i = first; i < end; ++i) move_list[i].score = static_cast<int16_t>(capture_rank(pos, move_list[i]));
}
