#include "board/movegen.h"

#include "board/attack.h"
#include "board/ordering.h"
#include "board/state.h"
#include "board/tables.h"

PackedMove order_move;

namespace {

constexpr Square KING_HOME[2] = {4, 60};

// The bonus of a move named by the hash or principal-variation move or by
// a killer of the ply.
inline int naming_bonus(PackedMove mv, int ply) {
  if (mv == order_move) return 2000;
  if (mv == killer1[ply]) return 60;
  if (mv == killer2[ply]) return 50;
  if (mv == killer3[ply]) return 40;
  if (ply > 2 && mv == killer1[ply - 2]) return 30;
  return 0;
}

// Queen promotions appended by the generation under way: when there are
// any, generate_moves adds their under-promotions.
int queen_promotions;

// Ordering bonus and flags of one move, written into the next free entry of
// the ply. Shared by the full generator and add_scored_move.
inline void append_move(int from, int to, int ply, Side xside) {
  MoveEntry& e = move_list[ply_start[ply + 1]++];
  e.from = static_cast<Square>(from);
  e.to = static_cast<Square>(to);
  int bonus = naming_bonus(pack_move(from, to), ply);
  uint16_t flags = 0;
  const int mover = piece_at[from];
  if (side_at[to] != NEUTRAL) {
    flags = MF_CAPTURE;
    if (to == last_to) bonus += 500;
    bonus += piece_value[piece_at[to]] - mover;
  }
  if (mover == PAWN) {
    const int r = rank_of[to];
    if (r == 0 || r == 7) {
      flags |= MF_PROMOTE;
      bonus += 800;
      ++queen_promotions;
    } else if (r == 1 || r == 6) {
      flags |= MF_PAWN_SEVENTH;
      bonus += 600;
    } else if (to == ep_square) {
      flags |= MF_EN_PASSANT;
    }
  }
  e.flags = flags;
  e.score = static_cast<int16_t>(history[from * 64 + to + (xside == WHITE ? 4096 : 0)] + bonus - 20000);
}

// The knight, rook and bishop promotions, in that order, come below every
// other move (the lowest of which scores -20000), so that the search stays
// as it was where they do not matter; one that the hash or principal-
// variation move or a killer names takes its queen promotion's place with
// its own bonus. They follow every other move in the list too: the
// selection of the best move never moves them forward past the others.
constexpr struct {
  PieceKind kind;
  int16_t score;
} UNDER_PROMOTIONS[3] = {{KNIGHT, -20001}, {ROOK, -20002}, {BISHOP, -20003}};

void append_under_promotions(int ply) {
  const int end = ply_start[ply + 1];
  for (int i = ply_start[ply]; i < end; ++i) {
    const MoveEntry q = move_list[i];
    if (!(q.flags & MF_PROMOTE)) continue;
    const int queen_bonus = naming_bonus(pack_entry(q), ply);
    for (const auto& u : UNDER_PROMOTIONS) {
      const int code = promotion_code(u.kind);
      const int bonus = naming_bonus(pack_move(q.from, q.to, code), ply);
      MoveEntry& e = move_list[ply_start[ply + 1]++];
      e.from = q.from;
      e.to = q.to;
      e.flags = static_cast<uint16_t>(q.flags | (code << 8));
      e.score = bonus ? static_cast<int16_t>(q.score - queen_bonus + bonus) : u.score;
    }
  }
}

// A generation whose list would not fit behind ply_start[ply] yields no
// moves instead of writing past the end of move_list; a ply outside the
// per-ply tables yields nothing at all.
inline bool list_has_room(int ply) {
  if (ply < 1 || ply >= MAX_PLY) return false;
  const int start = ply_start[ply];
  ply_start[ply + 1] = ply_start[ply];
  return start >= 0 && start <= MOVE_LIST_SIZE - MAX_MOVES_PER_POSITION;
}

inline void set_pawn_slice(Side side) {
  step_first[PAWN] = pawn_capture_first[side];
  step_last[PAWN] = static_cast<int16_t>(pawn_capture_first[side] + 1);
}

inline void append_capture(int from, int to, int kind, int ply) {
  MoveEntry& e = move_list[ply_start[ply + 1]++];
  e.from = static_cast<Square>(from);
  e.to = static_cast<Square>(to);
  if (kind == PAWN && (rank_of[to] == 0 || rank_of[to] == 7)) {
    e.flags = MF_CAPTURE | MF_PROMOTE;
    e.score = 1100;
  } else {
    e.flags = MF_CAPTURE;
    e.score = static_cast<int16_t>(square_score[to] + piece_value[piece_at[to]] - kind);
  }
}

// Castling comes after every other move of the pieces.
void append_castling(int ply, Side side, Side xside) {
  if (king_moves[side] != 0 || castled[side] != 0) return;
  const Square k = piece_squares[side][0];
  if (k != KING_HOME[side]) return;
  if (corner_moves[2 * side + 1] == 0 && castling_allowed(side, k, static_cast<Square>(k + 2))) {
    append_move(k, k + 2, ply, xside);
    move_list[ply_start[ply + 1] - 1].flags |= MF_CASTLE;
  }
  if (corner_moves[2 * side] == 0 && castling_allowed(side, k, static_cast<Square>(k - 2))) {
    append_move(k, k - 2, ply, xside);
    move_list[ply_start[ply + 1] - 1].flags |= MF_CASTLE;
  }
}

}  // namespace

void add_scored_move(Square from, Square to, int ply, Side xside) { append_move(from, to, ply, xside); }

void generate_piece_moves(Square square, int ply, Side side, Side xside) {
  const int k = piece_at[square];
  const int u = to_0x88[square];
  if (slides[k]) {
    for (int d = step_first[k]; d <= step_last[k]; ++d) {
      const int step = direction_step[d];
      for (int v = u + step; !(v & 0x88); v += step) {
        const int s = from_0x88[v];
        const int owner = side_at[s];
        if (owner == NEUTRAL) {
          append_move(square, s, ply, xside);
          continue;
        }
        if (owner == xside) append_move(square, s, ply, xside);
        break;
      }
    }
  } else if (k != PAWN) {
    for (int d = step_first[k]; d <= step_last[k]; ++d) {
      const int v = u + direction_step[d];
      if (v & 0x88) continue;
      const int s = from_0x88[v];
      if (side_at[s] != side) append_move(square, s, ply, xside);
    }
  } else {
    // The 0x88 test also keeps a pawn standing on its last rank on the board.
    const int push = side == WHITE ? 16 : -16;
    const int v = u + push;
    if (!(v & 0x88)) {
      const int s = from_0x88[v];
      if (side_at[s] == NEUTRAL) {
        append_move(square, s, ply, xside);
        const int start_rank = side == WHITE ? 1 : 6;
        if (rank_of[square] == start_rank) {
          const int s2 = from_0x88[v + push];
          if (side_at[s2] == NEUTRAL) append_move(square, s2, ply, xside);
        }
      }
    }
    // An en-passant target lies on the rank behind the opponent's pawn; the
    // rank test keeps a stale target of the mover's own double step out.
    const int ep_rank = side == WHITE ? 5 : 2;
    for (int d = step_first[PAWN]; d <= step_last[PAWN]; ++d) {
      const int c = u + direction_step[d];
      if (c & 0x88) continue;
      const int s = from_0x88[c];
      if (side_at[s] == xside || (s == ep_square && rank_of[s] == ep_rank))
        append_move(square, s, ply, xside);
    }
  }
}

void generate_moves(int ply, Side side) {
  const Side xside = opponent_of[side];
  if (!list_has_room(ply)) return;
  order_move = hash_move != 0 ? hash_move : pv_hint[ply];
  set_pawn_slice(side);
  queen_promotions = 0;
  for (int i = non_king_count[side]; i >= 0; --i)
    generate_piece_moves(piece_squares[side][i], ply, side, xside);
  append_castling(ply, side, xside);
  if (queen_promotions > 0) append_under_promotions(ply);
}

void generate_captures(int ply, Side side, Side xside) {
  if (!list_has_room(ply)) return;
  set_pawn_slice(side);
  const int push = side == WHITE ? 8 : -8;
  const int push_rank = side == WHITE ? 6 : 1;
  for (int i = 0; i <= non_king_count[side]; ++i) {
    const int square = piece_squares[side][i];
    const int k = piece_at[square];
    const int u = to_0x88[square];
    if (!slides[k]) {
      for (int d = step_first[k]; d <= step_last[k]; ++d) {
        const int v = u + direction_step[d];
        if (v & 0x88) continue;
        const int s = from_0x88[v];
        if (side_at[s] == xside) append_capture(square, s, k, ply);
      }
      if (k == PAWN && rank_of[square] == push_rank && side_at[square + push] == NEUTRAL) {
        MoveEntry& e = move_list[ply_start[ply + 1]++];
        e.from = static_cast<Square>(square);
        e.to = static_cast<Square>(square + push);
        e.flags = MF_CAPTURE | MF_PROMOTE;
        e.score = 1100;
      }
    } else {
      for (int d = step_first[k]; d <= step_last[k]; ++d) {
        const int step = direction_step[d];
        for (int v = u + step; !(v & 0x88); v += step) {
          const int s = from_0x88[v];
          if (side_at[s] == NEUTRAL) continue;
          if (side_at[s] == xside) append_capture(square, s, k, ply);
          break;
        }
      }
    }
  }
}

int castling_allowed(Side side, Square king_from, Square king_to) {
  int rook, rook_to, dir;
  if (king_to > king_from) {
    rook = king_from + 3;
    rook_to = king_to - 1;
    dir = 1;
  } else {
    rook = king_from - 4;
    rook_to = king_to + 1;
    dir = -1;
  }
  if (rook < 0 || rook > 63) return 0;
  if (piece_at[king_from] != KING) return 0;
  if (piece_at[rook] != ROOK || side_at[rook] != side) return 0;
  if (side_at[king_to] != NEUTRAL || side_at[rook_to] != NEUTRAL) return 0;
  if (dir < 0 && side_at[king_to - 1] != NEUTRAL) return 0;
  const Side xside = opponent_of[side];
  if (is_attacked(king_from, xside)) return 0;
  if (is_attacked(king_to, xside)) return 0;
  if (is_attacked(static_cast<Square>(king_from + dir), xside)) return 0;
  return 1;
}
