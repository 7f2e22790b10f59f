#include "board/movegen.h"

#include "board/attack.h"
#include "board/lines.h"
#include "board/occupancy.h"
#include "board/ordering.h"
#include "board/state.h"
#include "board/tables.h"


namespace {

constexpr Square KING_HOME[2] = {4, 60};

// The line directions of each sliding kind, as slices of direction_step.
constexpr int LINE_FIRST[8] = {0, 0, 0, 4, 0, 0, 0, 0};
constexpr int LINE_LAST[8] = {-1, -1, -1, 7, 3, 7, -1, -1};

// The bonus of a move named by the hash or principal-variation move or by
// a killer of the ply.
inline int naming_bonus(PackedMove mv, int ply) {
  if (mv == ordering.order_move) return 2000;
  if (mv == ordering.killer1[ply]) return 60;
  if (mv == ordering.killer2[ply]) return 50;
  if (mv == ordering.killer3[ply]) return 40;
  if (ply > 2 && mv == ordering.killer1[ply - 2]) return 30;
  return 0;
}

// Queen promotions appended by the generation under way: when there are
// any, generate_moves adds their under-promotions.
thread_local int queen_promotions = 0;

// What a pawn move to `to` adds to its flags and ordering bonus: a
// promotion, a push to the seventh rank or an en-passant capture.
inline uint16_t pawn_move_flags(const Position& pos, int to, int& bonus) {
  const int r = rank_of[to];
  if (r == 0 || r == 7) {
    bonus += 800;
    ++queen_promotions;
    return MF_PROMOTE;
  }
  if (r == 1 || r == 6) {
    bonus += 600;
    return MF_PAWN_SEVENTH;
  }
  return to == pos.ep_square ? MF_EN_PASSANT : 0;
}

// Ordering bonus and flags of one move, written into the next free entry of
// the ply: castling and add_scored_move. The full generator's appenders
// below score the same way from its locals.
inline void append_move(const Position& pos, int from, int to, int ply, Side xside) {
  MoveEntry& e = move_list[ply_start[ply + 1]++];
  e.from = static_cast<Square>(from);
  e.to = static_cast<Square>(to);
  int bonus = naming_bonus(pack_move(from, to), ply);
  uint16_t flags = 0;
  const int mover = pos.piece_at[from];
  if (pos.side_at[to] != NEUTRAL) {
    flags = MF_CAPTURE;
    if (to == pos.last_to) bonus += 500;
    bonus += piece_value[pos.piece_at[to]] - mover;
  }
  if (mover == PAWN) flags |= pawn_move_flags(pos, to, bonus);
  e.flags = flags;
  e.score = static_cast<int16_t>(ordering.history[from * 64 + to + (xside == WHITE ? 4096 : 0)] +
                                 bonus - 20000);
}

// The full generator's state, kept in locals while it appends: the next
// free entry, the mover's history row and the destinations of the moves
// that get a naming bonus, so that most moves are scored without
// comparing them with each named move.
struct FullGenerator {
  MoveEntry* out;
  const uint8_t* history_of;
  uint64_t named_targets;
  int ply;
  Side side;
  Side xside;
};

FullGenerator start_full(int ply, Side side, Side xside) {
  FullGenerator g;
  g.out = move_list + ply_start[ply + 1];
  g.history_of = ordering.history + (xside == WHITE ? 4096 : 0);
  const PackedMove named[5] = {ordering.order_move, ordering.killer1[ply], ordering.killer2[ply],
                               ordering.killer3[ply],
                               ply > 2 ? ordering.killer1[ply - 2] : PackedMove{0}};
  g.named_targets = 0;
  for (PackedMove mv : named)
    if (mv != 0) g.named_targets |= uint64_t{1} << (mv & 63);
  g.ply = ply;
  g.side = side;
  g.xside = xside;
  return g;
}

inline int named_bonus(const FullGenerator& g, int from, int to) {
  return (g.named_targets >> to) & 1 ? naming_bonus(pack_move(from, to), g.ply) : 0;
}

inline void add_quiet(FullGenerator& g, int from, int to) {
  const int score = g.history_of[from * 64 + to] + named_bonus(g, from, to) - 20000;
  *g.out++ = MoveEntry{static_cast<Square>(from), static_cast<Square>(to),
                       static_cast<int16_t>(score), 0};
}

// A capture by a piece other than a pawn.
inline void add_capture(const Position& pos, FullGenerator& g, int from, int to, int mover) {
  int bonus = named_bonus(g, from, to) + piece_value[pos.piece_at[to]] - mover;
  if (to == pos.last_to) bonus += 500;
  const int score = g.history_of[from * 64 + to] + bonus - 20000;
  *g.out++ = MoveEntry{static_cast<Square>(from), static_cast<Square>(to),
                       static_cast<int16_t>(score), MF_CAPTURE};
}

// Any pawn move, scored and flagged as append_move does.
inline void add_pawn_move(const Position& pos, FullGenerator& g, int from, int to) {
  int bonus = named_bonus(g, from, to);
  uint16_t flags = 0;
  if (pos.side_at[to] != NEUTRAL) {
    flags = MF_CAPTURE;
    if (to == pos.last_to) bonus += 500;
    bonus += piece_value[pos.piece_at[to]] - PAWN;
  }
  flags |= pawn_move_flags(pos, to, bonus);
  const int score = g.history_of[from * 64 + to] + bonus - 20000;
  *g.out++ = MoveEntry{static_cast<Square>(from), static_cast<Square>(to),
                       static_cast<int16_t>(score), flags};
}

inline void add_jumps(const Position& pos, FullGenerator& g, int from, const SquareRun& r, int mover) {
  for (int i = 0; i < r.count; ++i) {
    const int t = r.sq[i];
    const int owner = pos.side_at[t];
    if (owner == NEUTRAL)
      add_quiet(g, from, t);
    else if (owner == g.xside)
      add_capture(pos, g, from, t, mover);
  }
}

inline void add_lines(const Position& pos, FullGenerator& g, int from, int mover) {
  const SquareRun* lines = move_tables.line[from];
  for (int d = LINE_FIRST[mover]; d <= LINE_LAST[mover]; ++d) {
    const SquareRun& r = lines[d];
    for (int i = 0; i < r.count; ++i) {
      const int t = r.sq[i];
      const int owner = pos.side_at[t];
      if (owner == NEUTRAL) {
        add_quiet(g, from, t);
        continue;
      }
      if (owner == g.xside) add_capture(pos, g, from, t, mover);
      break;
    }
  }
}

inline void add_pawn_moves(const Position& pos, FullGenerator& g, int from) {
  // The 0x88 test also keeps a pawn standing on its last rank on the board.
  const Side side = g.side;
  const int push = side == WHITE ? 16 : -16;
  const int v = to_0x88[from] + push;
  if (!(v & 0x88)) {
    const int s = from_0x88[v];
    if (pos.side_at[s] == NEUTRAL) {
      add_pawn_move(pos, g, from, s);
      const int start_rank = side == WHITE ? 1 : 6;
      if (rank_of[from] == start_rank) {
        const int s2 = from_0x88[v + push];
        if (pos.side_at[s2] == NEUTRAL) add_pawn_move(pos, g, from, s2);
      }
    }
  }
  // An en-passant target lies on the rank behind the opponent's pawn; the
  // rank test keeps a stale target of the mover's own double step out.
  const int ep_rank = side == WHITE ? 5 : 2;
  const uint64_t targets = move_tables.pawn_capture_mask[side][from];
  if ((targets & pos.occupied[g.xside]) == 0 && (pos.ep_square < 0 || !(targets & square_bit(pos.ep_square))))
    return;
  const SquareRun& r = move_tables.pawn_capture[side][from];
  for (int i = 0; i < r.count; ++i) {
    const int s = r.sq[i];
    if (pos.side_at[s] == g.xside || (s == pos.ep_square && rank_of[s] == ep_rank))
      add_pawn_move(pos, g, from, s);
  }
}

inline void add_piece_moves(const Position& pos, FullGenerator& g, int from) {
  const int k = pos.piece_at[from];
  switch (k) {
    case PAWN: add_pawn_moves(pos, g, from); break;
    case KNIGHT: add_jumps(pos, g, from, move_tables.knight[from], KNIGHT); break;
    case KING: add_jumps(pos, g, from, move_tables.king[from], KING); break;
    case BISHOP:
    case ROOK:
    case QUEEN: add_lines(pos, g, from, k); break;
    default: break;
  }
}

inline void finish_full(const FullGenerator& g) {
  ply_start[g.ply + 1] = static_cast<int16_t>(g.out - move_list);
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

inline void append_capture(const Position& pos, MoveEntry*& out, int from, int to, int kind) {
  if (kind == PAWN && (rank_of[to] == 0 || rank_of[to] == 7)) {
    *out++ = MoveEntry{static_cast<Square>(from), static_cast<Square>(to), 1100,
                       MF_CAPTURE | MF_PROMOTE};
    return;
  }
  const int score = pos.square_score[to] + piece_value[pos.piece_at[to]] - kind;
  *out++ = MoveEntry{static_cast<Square>(from), static_cast<Square>(to),
                     static_cast<int16_t>(score), MF_CAPTURE};
}

inline void append_jump_captures(const Position& pos, MoveEntry*& out, int from, const SquareRun& r, uint64_t reach,
                                 int kind, Side xside) {
  if ((reach & pos.occupied[xside]) == 0) return;
  for (int i = 0; i < r.count; ++i)
    if (pos.side_at[r.sq[i]] == xside) append_capture(pos, out, from, r.sq[i], kind);
}

// Each line holds at most one capture, of the first piece on it: the
// captures are written line by line, in the order of the lines.
template <int Kind>
inline void append_line_captures(const Position& pos, MoveEntry*& out, int from, Side xside, uint64_t all_pieces) {
  const uint64_t targets = slider_reach<Kind>(from, all_pieces) & pos.occupied[xside];
  if (targets == 0) return;
  for (int d = LINE_FIRST[Kind]; d <= LINE_LAST[Kind]; ++d) {
    const uint64_t hit = move_tables.line_mask[from][d] & targets;
    if (hit != 0) append_capture(pos, out, from, __builtin_ctzll(hit), Kind);
  }
}

// Castling comes after every other move of the pieces.
void append_castling(const Position& pos, int ply, Side side, Side xside) {
  if (pos.king_moves[side] != 0 || pos.castled[side] != 0) return;
  const Square k = pos.piece_squares[side][0];
  if (k != KING_HOME[side]) return;
  if (pos.corner_moves[2 * side + 1] == 0 && castling_allowed(pos, side, k, static_cast<Square>(k + 2))) {
    append_move(pos, k, k + 2, ply, xside);
    move_list[ply_start[ply + 1] - 1].flags |= MF_CASTLE;
  }
  if (pos.corner_moves[2 * side] == 0 && castling_allowed(pos, side, k, static_cast<Square>(k - 2))) {
    append_move(pos, k, k - 2, ply, xside);
    move_list[ply_start[ply + 1] - 1].flags |= MF_CASTLE;
  }
}

}  // namespace

void add_scored_move(const Position& pos, Square from, Square to, int ply, Side xside) { append_move(pos, from, to, ply, xside); }

void generate_piece_moves(const Position& pos, Square square, int ply, Side side, Side xside) {
  FullGenerator g = start_full(ply, side, xside);
  add_piece_moves(pos, g, square);
  finish_full(g);
}

void generate_moves(const Position& pos, int ply, Side side) {
  const Side xside = opponent_of[side];
  if (!list_has_room(ply)) return;
  ordering.order_move = ordering.hash_move != 0 ? ordering.hash_move : ordering.pv_hint[ply];
  queen_promotions = 0;
  FullGenerator g = start_full(ply, side, xside);
  const int16_t* list = pos.piece_squares[side];
  for (int i = pos.non_king_count[side]; i >= 0; --i) add_piece_moves(pos, g, list[i]);
  finish_full(g);
  append_castling(pos, ply, side, xside);
  if (queen_promotions > 0) append_under_promotions(ply);
}

// Kept out of line: inlined into the search's one call, in alpha_beta, it
// made the bench about 4 % slower once the search took the position as an
// argument.
[[gnu::noinline]] void generate_captures(const Position& pos, int ply, Side side, Side xside) {
  if (!list_has_room(ply)) return;
  const int push = side == WHITE ? 8 : -8;
  const int push_rank = side == WHITE ? 6 : 1;
  MoveEntry* out = move_list + ply_start[ply + 1];
  const uint64_t all_pieces = pos.occupied[WHITE] | pos.occupied[BLACK];
  const int16_t* list = pos.piece_squares[side];
  const int count = pos.non_king_count[side];
  for (int i = 0; i <= count; ++i) {
    const int square = list[i];
    const int k = pos.piece_at[square];
    switch (k) {
      case PAWN:
        append_jump_captures(pos, out, square, move_tables.pawn_capture[side][square],
                             move_tables.pawn_capture_mask[side][square], PAWN, xside);
        if (rank_of[square] == push_rank && pos.side_at[square + push] == NEUTRAL)
          *out++ = MoveEntry{static_cast<Square>(square), static_cast<Square>(square + push), 1100,
                             MF_CAPTURE | MF_PROMOTE};
        break;
      case KNIGHT:
        append_jump_captures(pos, out, square, move_tables.knight[square], move_tables.knight_mask[square],
                             KNIGHT, xside);
        break;
      case KING:
        append_jump_captures(pos, out, square, move_tables.king[square], move_tables.king_mask[square],
                             KING, xside);
        break;
      case BISHOP: append_line_captures<BISHOP>(pos, out, square, xside, all_pieces); break;
      case ROOK: append_line_captures<ROOK>(pos, out, square, xside, all_pieces); break;
      case QUEEN: append_line_captures<QUEEN>(pos, out, square, xside, all_pieces); break;
      default: break;
    }
  }
  ply_start[ply + 1] = static_cast<int16_t>(out - move_list);
}

int castling_allowed(const Position& pos, Side side, Square king_from, Square king_to) {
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
  if (pos.piece_at[king_from] != KING) return 0;
  if (pos.piece_at[rook] != ROOK || pos.side_at[rook] != side) return 0;
  if (pos.side_at[king_to] != NEUTRAL || pos.side_at[rook_to] != NEUTRAL) return 0;
  if (dir < 0 && pos.side_at[king_to - 1] != NEUTRAL) return 0;
  const Side xside = opponent_of[side];
  if (is_attacked(pos, king_from, xside)) return 0;
  if (is_attacked(pos, king_to, xside)) return 0;
  if (is_attacked(pos, static_cast<Square>(king_from + dir), xside)) return 0;
  return 1;
}
