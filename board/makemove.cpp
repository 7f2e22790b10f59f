#include "board/makemove.h"

#include <array>

#include "board/attack.h"
#include "board/history.h"
#include "board/invariants.h"
#include "board/movegen.h"
#include "board/occupancy.h"
#include "board/settings.h"
#include "board/state.h"
#include "board/tables.h"

namespace {

constexpr std::array<int8_t, 64> make_corner_slot() {
  std::array<int8_t, 64> t{};
  for (int sq = 0; sq < 64; ++sq) t[sq] = static_cast<int8_t>(corner_of(sq));
  return t;
}
constexpr std::array<int8_t, 64> corner_slot = make_corner_slot();

inline void hash_piece(Position& pos, Side side, int kind, int sq) {
  pos.position_lock ^= zobrist[side][kind][sq].lock;
  pos.position_key ^= zobrist[side][kind][sq].key;
}

constexpr uint64_t CORNER_SQUARES = square_bit(CORNER_A1) | square_bit(CORNER_H1) |
                                    square_bit(CORNER_A8) | square_bit(CORNER_H8);

inline void count_corner_moves(Position& pos, int from, int to, int delta) {
  const int cf = corner_slot[from];
  const int ct = corner_slot[to];
  if (cf >= 0) pos.corner_moves[cf] = static_cast<int16_t>(pos.corner_moves[cf] + delta);
  if (ct >= 0) pos.corner_moves[ct] = static_cast<int16_t>(pos.corner_moves[ct] + delta);
}

// Rook squares of the castling move of the king from king_from to king_to.
inline void castling_rook(int king_from, int king_to, int& corner, int& rook_to) {
  if (king_to > king_from) {
    corner = king_from + 3;
    rook_to = king_to - 1;
  } else {
    corner = king_from - 4;
    rook_to = king_to + 1;
  }
}

// Moves the king and the rook of a castling between their home squares and
// their castled squares, in either direction, and sets castled[side].
void shift_castling_pieces(Position& pos, Side side, int king_src, int king_dst, int rook_src, int rook_dst, int16_t now_castled) {
  pos.side_at[king_dst] = side;
  pos.piece_at[king_dst] = KING;
  pos.list_index[king_dst] = 0;
  pos.piece_squares[side][0] = static_cast<int16_t>(king_dst);
  pos.piece_at[king_src] = NO_PIECE;
  pos.side_at[king_src] = NEUTRAL;
  const int16_t ri = pos.list_index[rook_src];
  pos.side_at[rook_dst] = side;
  pos.piece_at[rook_dst] = ROOK;
  pos.list_index[rook_dst] = ri;
  pos.piece_squares[side][ri] = static_cast<int16_t>(rook_dst);
  pos.piece_at[rook_src] = NO_PIECE;
  pos.side_at[rook_src] = NEUTRAL;
  const uint64_t king_bits = square_bit(king_src) | square_bit(king_dst);
  const uint64_t rook_bits = square_bit(rook_src) | square_bit(rook_dst);
  pos.occupied[side] ^= king_bits | rook_bits;
  pos.kind_squares[side][KING] ^= king_bits;
  pos.kind_squares[side][ROOK] ^= rook_bits;
  pos.castled[side] = now_castled;
  if (hash_enabled) {
    hash_move_piece(pos, side, KING, static_cast<Square>(king_src), static_cast<Square>(king_dst));
    hash_move_piece(pos, side, ROOK, static_cast<Square>(rook_src), static_cast<Square>(rook_dst));
  }
}

// King and rook back from their castled squares to king_from and the corner.
void put_back_castled(Position& pos, Side side, int king_from, int king_to) {
  int corner, rook_sq;
  castling_rook(king_from, king_to, corner, rook_sq);
  shift_castling_pieces(pos, side, king_to, king_from, rook_sq, corner, 0);
}

inline void check_invariants([[maybe_unused]] const Position& pos, [[maybe_unused]] const char* where) {
#ifdef VELDRANE_CHECK_INVARIANTS
  assert_board_invariants(pos, where);
#endif
}

// The evaluation counts the pieces before the search. A queen from a
// promotion is noted as present; a knight, bishop or rook is counted in and
// out with the move, so that taking the move back restores the count.
int16_t* under_promotion_total(Position& pos, int kind) {
  return kind == KNIGHT ? pos.knight_total : kind == BISHOP ? pos.bishop_total : pos.rook_total;
}

// A pawn on `to` that arrived diagonally on a square that held nothing can
// only have taken en passant.
bool was_en_passant(const Position& pos, int from, int to, Side captured_side) {
  return pos.piece_at[to] == PAWN && file_of[from] != file_of[to] && captured_side == NEUTRAL;
}

}  // namespace

void hash_move_piece(Position& pos, Side side, PieceKind kind, Square from, Square to) {
  if (from >= 0) hash_piece(pos, side, kind, from);
  if (to >= 0) hash_piece(pos, side, kind, to);
}

namespace {

// Stamped: the position after the move is written into position_history
// for the repetition test.
template <bool Stamped>
[[gnu::always_inline]] inline void make_move(Position& pos, Side side, const MoveEntry& entry, UndoInfo& undo) {
  const int from = entry.from;
  const int to = entry.to;
  const Side xside = opponent_of[side];
  undo.key = pos.position_key;
  undo.lock = pos.position_lock;
  ++pos.last_game_index;
  note_fifty_move_base(pos, entry.from, entry.to);
  GameRecordEntry& rec = pos.game_record[pos.last_game_index];
  rec.move = pack_entry(entry);
  rec.flags = entry.flags;
  undo.ep_square = pos.ep_square;
  pos.ep_square = -1;
  pos.last_to = static_cast<int16_t>(to);
  pos.positional_delta = 0;

  if (entry.flags & MF_CASTLE) {
    rec.captured_kind = NO_PIECE;
    rec.captured_side = side;
    int corner, rook_to;
    castling_rook(from, to, corner, rook_to);
    shift_castling_pieces(pos, side, from, to, corner, rook_to, 1);
    if (Stamped) stamp_position_after(pos, side);
    check_invariants(pos, "castling");
    return;
  }

  const int ck = pos.piece_at[to];
  const Side cs = pos.side_at[to];
  undo.captured_kind = static_cast<PieceKind>(ck);
  undo.captured_side = cs;
  undo.from_score = pos.square_score[from];
  undo.to_score = pos.square_score[to];
  rec.captured_kind = static_cast<PieceKind>(ck);
  rec.captured_side = cs;
  const int mover = pos.piece_at[from];
  undo.mover = static_cast<PieceKind>(mover);

  const uint64_t moved = square_bit(from) | square_bit(to);
  pos.occupied[side] ^= moved;
  pos.kind_squares[side][mover] ^= moved;
  if (cs != NEUTRAL) {
    pos.occupied[cs] ^= square_bit(to);
    pos.kind_squares[cs][ck] ^= square_bit(to);
    close_list_gap(pos, cs, to);
    --pos.non_king_count[cs];
    if (ck == PAWN) {
      --pos.pawns_on_file[cs][file_of[to]];
      pos.pawn_material[xside] = static_cast<int16_t>(pos.pawn_material[xside] - 100);
    }
    if (mover == PAWN) {
      const int f = file_of[from];
      const int g = file_of[to];
      pos.positional_delta = pawn_file_change_delta(pos, side, f, g);
      --pos.pawns_on_file[side][f];
      ++pos.pawns_on_file[side][g];
    }
    pos.material[xside] = static_cast<int16_t>(pos.material[xside] - piece_value[ck]);
    if (hash_enabled) hash_piece(pos, xside, ck, to);
    pos.positional_delta = static_cast<int16_t>(pos.positional_delta + undo.to_score);
  }

  pos.side_at[to] = pos.side_at[from];
  pos.piece_at[to] = static_cast<int16_t>(mover);
  pos.square_score[to] = pos.square_score[from];
  pos.list_index[to] = pos.list_index[from];
  pos.piece_squares[side][pos.list_index[to]] = static_cast<int16_t>(to);
  pos.piece_at[from] = NO_PIECE;
  pos.side_at[from] = NEUTRAL;

  if (mover == PAWN) {
    if (to - from == 16) pos.ep_square = static_cast<int16_t>(from + 8);
    else if (from - to == 16) pos.ep_square = static_cast<int16_t>(from - 8);
  }
  if (entry.flags & MF_PROMOTE) {
    const int kind = promotion_of(entry);
    pos.material[side] = static_cast<int16_t>(pos.material[side] + piece_value[kind] - piece_value[PAWN]);
    pos.pawn_material[side] = static_cast<int16_t>(pos.pawn_material[side] - 100);
    --pos.pawns_on_file[side][file_of[to]];
    pos.piece_at[to] = static_cast<int16_t>(kind);
    pos.kind_squares[side][PAWN] ^= square_bit(to);
    pos.kind_squares[side][kind] ^= square_bit(to);
    if (kind == QUEEN)
      pos.queen_total[side] = 1;
    else
      ++under_promotion_total(pos, kind)[side];
    // The new piece is hashed onto `from` here and moved on to `to` below.
    if (hash_enabled) {
      hash_piece(pos, side, PAWN, from);
      hash_piece(pos, side, kind, from);
    }
    pos.positional_delta = static_cast<int16_t>(pos.positional_delta - undo.from_score);
  }
  if (mover == KING) ++pos.king_moves[side];
  if (moved & CORNER_SQUARES) count_corner_moves(pos, from, to, 1);

  if (entry.flags & MF_EN_PASSANT)
    en_passant_fixup(pos, static_cast<Square>(from), static_cast<Square>(to), EnPassantMode::remove, xside);
  else if (hash_enabled)
    hash_move_piece(pos, side, pos.piece_at[to], static_cast<Square>(from), static_cast<Square>(to));
  if (Stamped) stamp_position_after(pos, side);
  check_invariants(pos, "play_move");
}

}  // namespace

void play_move(Position& pos, Side side, const MoveEntry& entry, UndoInfo& undo) { make_move<true>(pos, side, entry, undo); }

void play_move_unstamped(Position& pos, Side side, const MoveEntry& entry, UndoInfo& undo) {
  make_move<false>(pos, side, entry, undo);
}

void take_back_move(Position& pos, Side side, const MoveEntry& entry, const UndoInfo& undo) {
  const int from = entry.from;
  const int to = entry.to;
  const Side xside = opponent_of[side];
  restore_fifty_move_base(pos);
  --pos.last_game_index;
  pos.ep_square = undo.ep_square;

  if (entry.flags & MF_CASTLE) {
    put_back_castled(pos, side, from, to);
    check_invariants(pos, "take back castling");
    return;
  }

  const int mover = undo.mover;
  pos.side_at[from] = side;
  pos.piece_at[from] = static_cast<int16_t>(mover);
  pos.square_score[from] = undo.from_score;
  pos.list_index[from] = pos.list_index[to];
  pos.piece_squares[side][pos.list_index[from]] = static_cast<int16_t>(from);
  pos.side_at[to] = undo.captured_side;
  pos.piece_at[to] = undo.captured_kind;
  pos.square_score[to] = undo.to_score;

  if (entry.flags & MF_PROMOTE) {
    const int kind = promotion_of(entry);
    pos.kind_squares[side][kind] ^= square_bit(to);
    pos.kind_squares[side][PAWN] ^= square_bit(to);
    pos.material[side] = static_cast<int16_t>(pos.material[side] - piece_value[kind] + piece_value[PAWN]);
    pos.pawn_material[side] = static_cast<int16_t>(pos.pawn_material[side] + 100);
    ++pos.pawns_on_file[side][file_of[to]];
    if (kind != QUEEN) --under_promotion_total(pos, kind)[side];
  }
  const uint64_t moved = square_bit(from) | square_bit(to);
  pos.occupied[side] ^= moved;
  pos.kind_squares[side][mover] ^= moved;
  const Side cs = undo.captured_side;
  if (cs != NEUTRAL) {
    pos.occupied[cs] |= square_bit(to);
    const int ck = undo.captured_kind;
    pos.kind_squares[cs][ck] |= square_bit(to);
    const int n = ++pos.non_king_count[cs];
    pos.piece_squares[cs][n] = static_cast<int16_t>(to);
    pos.list_index[to] = static_cast<int16_t>(n);
    if (ck == PAWN) {
      ++pos.pawns_on_file[cs][file_of[to]];
      pos.pawn_material[xside] = static_cast<int16_t>(pos.pawn_material[xside] + 100);
    }
    if (mover == PAWN) {
      --pos.pawns_on_file[side][file_of[to]];
      ++pos.pawns_on_file[side][file_of[from]];
    }
    pos.material[xside] = static_cast<int16_t>(pos.material[xside] + piece_value[ck]);
  }
  if (mover == KING) --pos.king_moves[side];
  if (moved & CORNER_SQUARES) count_corner_moves(pos, from, to, -1);

  // The board rebuilt after an en-passant capture hashes itself again, and
  // forgets the en-passant square.
  if (entry.flags & MF_EN_PASSANT) {
    en_passant_fixup(pos, static_cast<Square>(from), static_cast<Square>(to), EnPassantMode::restore, xside);
    pos.ep_square = undo.ep_square;
  } else {
    pos.position_key = undo.key;
    pos.position_lock = undo.lock;
  }
  check_invariants(pos, "take_back_move");
}

void en_passant_fixup(Position& pos, Square from, Square to, EnPassantMode mode, Side captured_side) {
  const int c = to > from ? to - 8 : to + 8;
  if (mode == EnPassantMode::remove) {
    pos.piece_at[c] = NO_PIECE;
    pos.side_at[c] = NEUTRAL;
  } else {
    pos.piece_at[c] = PAWN;
    pos.side_at[c] = captured_side;
  }
  rebuild_board_state(pos);
}

void undo_castling(Position& pos, Side side, Square king_from, Square king_to) { put_back_castled(pos, side, king_from, king_to); }

PieceKind recorded_promotion(const GameRecordEntry& e) {
  if (!(e.flags & RF_FLAGS_UNKNOWN)) {
    if (!(e.flags & MF_PROMOTE)) return NO_PIECE;
    return PROMOTION_KIND[(e.flags & MF_PROMOTION_CODE) >> 8];
  }
  return promoted_kind(e.move) != QUEEN ? promoted_kind(e.move) : NO_PIECE;
}

PromotionTotals save_promotion_totals(const Position& pos) {
  PromotionTotals t;
  for (int s = 0; s < 2; ++s) {
    t.knights[s] = pos.knight_total[s];
    t.bishops[s] = pos.bishop_total[s];
    t.rooks[s] = pos.rook_total[s];
    t.queens[s] = pos.queen_total[s];
  }
  return t;
}

void restore_promotion_totals(Position& pos, const PromotionTotals& t) {
  for (int s = 0; s < 2; ++s) {
    pos.knight_total[s] = t.knights[s];
    pos.bishop_total[s] = t.bishops[s];
    pos.rook_total[s] = t.rooks[s];
    pos.queen_total[s] = t.queens[s];
  }
}

MoveSideEffects save_side_effects(const Position& pos) {
  return {pos.ep_square, pos.last_to, pos.positional_delta, save_promotion_totals(pos)};
}

void restore_side_effects(Position& pos, const MoveSideEffects& s) {
  pos.ep_square = s.ep_square;
  pos.last_to = s.last_to;
  pos.positional_delta = s.positional_delta;
  restore_promotion_totals(pos, s.totals);
}

Side take_back_game_move(Position& pos) {
  if (pos.last_game_index < 0 || pos.last_game_index >= GAME_RECORD_SIZE) return NEUTRAL;
  const GameRecordEntry& e = pos.game_record[pos.last_game_index];
  const int from = move_from(e.move);
  const int to = move_to(e.move);
  if (from > 63 || to > 63 || pos.side_at[to] == NEUTRAL) return NEUTRAL;
  Side mover;
  if (pos.piece_at[to] == KING && square_distance(static_cast<Square>(from), static_cast<Square>(to)) > 1) {
    mover = pos.side_at[to];
    undo_castling(pos, mover, static_cast<Square>(from), static_cast<Square>(to));
  } else {
    mover = pos.side_at[to];
    const PieceKind promoted = recorded_promotion(e);
    const bool promotion = promoted != NO_PIECE && pos.piece_at[to] == promoted;
    const bool en_passant = was_en_passant(pos, from, to, e.captured_side);
    pos.piece_at[from] = promotion ? PAWN : pos.piece_at[to];
    pos.side_at[from] = mover;
    pos.piece_at[to] = e.captured_kind;
    pos.side_at[to] = e.captured_side;
    if (en_passant) {
      const int c = to > from ? to - 8 : to + 8;
      pos.piece_at[c] = PAWN;
      pos.side_at[c] = opponent_of[mover];
    }
    if (pos.piece_at[from] == KING) --pos.king_moves[mover];
    // Counts set from outside (a loaded game) may not cover the moves taken back.
    const int cf = corner_slot[from], ct = corner_slot[to];
    if (cf >= 0 && pos.corner_moves[cf] > 0) --pos.corner_moves[cf];
    if (ct >= 0 && pos.corner_moves[ct] > 0) --pos.corner_moves[ct];
  }
  restore_fifty_move_base(pos);
  --pos.last_game_index;
  rebuild_board_state(pos);
  pos.ep_square = en_passant_square_of_record(pos);
  return mover;
}

int16_t en_passant_square_of_record(const Position& pos) {
  if (pos.last_game_index < 0) return pos.record_start_ep;
  if (pos.last_game_index >= GAME_RECORD_SIZE) return -1;
  const PackedMove m = pos.game_record[pos.last_game_index].move;
  const int from = move_from(m), to = move_to(m);
  // The pawn that made the step still stands where it arrived.
  if (pos.piece_at[to] != PAWN || (to - from != 16 && from - to != 16)) return -1;
  return static_cast<int16_t>((from + to) / 2);
}

int infer_record_flags(Position& pos) {
  if (pos.last_game_index >= GAME_RECORD_SIZE) return 0;
  const int n = pos.last_game_index + 1;
  for (int i = 0; i < n; ++i) pos.game_record[i].flags = RF_FLAGS_UNKNOWN;
  for (int16_t& c : pos.corner_moves) c = 0;
  for (int i = 0; i < n; ++i) {
    const int from = move_from(pos.game_record[i].move), to = move_to(pos.game_record[i].move);
    if (from < 64 && to < 64) count_corner_moves(pos, from, to, 1);
  }
  if (n <= 0 || n > GAME_MOVES_MAX) return 0;

  // Replay from the initial position on a scratch copy of the board state.
  int16_t saved_piece[64], saved_side[64], saved_score[64];
  int16_t saved_castled[2] = {pos.castled[0], pos.castled[1]};
  int16_t saved_king_moves[2] = {pos.king_moves[0], pos.king_moves[1]};
  int16_t saved_corners[4];
  for (int c = 0; c < 4; ++c) saved_corners[c] = pos.corner_moves[c];
  for (int sq = 0; sq < 64; ++sq) {
    saved_piece[sq] = pos.piece_at[sq];
    saved_side[sq] = pos.side_at[sq];
    saved_score[sq] = pos.square_score[sq];
    pos.piece_at[sq] = initial_piece[sq];
    pos.side_at[sq] = initial_side[sq];
  }
  struct SavedEntry {
    PieceKind captured_kind;
    Side captured_side;
  };
  static SavedEntry saved_entries[GAME_MOVES_MAX];
  for (int i = 0; i < n; ++i)
    saved_entries[i] = {pos.game_record[i].captured_kind, pos.game_record[i].captured_side};
  static uint16_t replay_flags[GAME_MOVES_MAX];
  const int16_t saved_last_to = pos.last_to, saved_delta = pos.positional_delta;
  const PromotionTotals saved_totals = save_promotion_totals(pos);
  const int16_t saved_ply2 = ply_start[2];
  pos.castled[0] = pos.castled[1] = 0;
  pos.king_moves[0] = pos.king_moves[1] = 0;
  for (int16_t& c : pos.corner_moves) c = 0;
  pos.last_game_index = -1;
  rebuild_board_state(pos);
  // The replay works out the fifty-move base and the positions passed.
  pos.last_irreversible = -1;
  stamp_start_position(pos, WHITE);

  bool replayed = true;
  for (int i = 0; i < n && replayed; ++i) {
    const PackedMove mv = pos.game_record[i].move;
    const int from = move_from(mv);
    const Side side = from < 64 ? pos.side_at[from] : NEUTRAL;
    replayed = false;
    if (side == NEUTRAL) break;
    ply_start[2] = 0;
    generate_moves(pos, 2, side);
    for (int j = ply_start[2]; j < ply_start[3]; ++j) {
      if (pack_entry(move_list[j]) != mv) continue;
      const MoveEntry entry = move_list[j];
      UndoInfo undo;
      play_move(pos, side, entry, undo);
      replay_flags[i] = entry.flags;
      replayed = !is_attacked(pos, pos.piece_squares[side][0], opponent_of[side]);
      break;
    }
  }
  if (replayed)
    for (int sq = 0; sq < 64; ++sq)
      if (pos.piece_at[sq] != saved_piece[sq] || pos.side_at[sq] != saved_side[sq]) replayed = false;

  for (int sq = 0; sq < 64; ++sq) {
    pos.piece_at[sq] = saved_piece[sq];
    pos.side_at[sq] = saved_side[sq];
    pos.square_score[sq] = saved_score[sq];
  }
  pos.castled[0] = saved_castled[0];
  pos.castled[1] = saved_castled[1];
  pos.king_moves[0] = saved_king_moves[0];
  pos.king_moves[1] = saved_king_moves[1];
  for (int c = 0; c < 4; ++c) pos.corner_moves[c] = saved_corners[c];
  for (int i = 0; i < n; ++i) {
    pos.game_record[i].captured_kind = saved_entries[i].captured_kind;
    pos.game_record[i].captured_side = saved_entries[i].captured_side;
    pos.game_record[i].flags = replayed ? replay_flags[i] : RF_FLAGS_UNKNOWN;
  }
  pos.last_game_index = static_cast<int16_t>(n - 1);
  pos.last_to = saved_last_to;
  pos.positional_delta = saved_delta;
  restore_promotion_totals(pos, saved_totals);
  ply_start[2] = saved_ply2;
  rebuild_board_state(pos);
  return replayed ? 1 : 0;
}
