#include "eval/analysis.h"

#include <array>
#include <bit>
#include <cstdlib>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "board/attack.h"
#include "board/lines.h"
#include "board/occupancy.h"
#include "board/state.h"
#include "board/tables.h"
#include "eval/evalcache.h"

constinit thread_local EvalWork eval_work{};
EvalContext eval_context;
constinit thread_local PhaseWeights phase_weights{};

// Rows run from rank 1 (a1..h1) up to rank 8.
constexpr int16_t centre_table[64] = {
    0,  4,  8,  10, 10, 8,  4,  0,   //
    4,  8,  16, 20, 20, 16, 8,  4,   //
    8,  16, 24, 28, 28, 24, 16, 8,   //
    10, 20, 28, 32, 32, 28, 20, 10,  //
    10, 20, 28, 32, 32, 28, 20, 10,  //
    8,  16, 24, 28, 28, 24, 16, 8,   //
    4,  8,  16, 20, 20, 16, 8,  4,   //
    0,  4,  8,  10, 10, 8,  4,  0};

constexpr int16_t diagonal_table[64] = {
    14, 14, 14, 14, 14, 14, 14, 14,  //
    14, 22, 18, 18, 18, 18, 22, 14,  //
    14, 18, 22, 22, 22, 22, 18, 14,  //
    14, 18, 22, 22, 22, 22, 18, 14,  //
    14, 18, 22, 22, 22, 22, 18, 14,  //
    14, 18, 22, 22, 22, 22, 18, 14,  //
    14, 22, 18, 18, 18, 18, 22, 14,  //
    14, 14, 14, 14, 14, 14, 14, 14};

// Seen from White; Black reads entry 63 - sq.
constexpr int16_t pawn_push_table[64] = {
    0,  0,  0,  0,  0,  0,  0,  0,   //
    4,  4,  4,  0,  0,  4,  4,  4,   //
    6,  8,  2,  10, 10, 2,  8,  6,   //
    6,  8,  12, 16, 16, 12, 8,  6,   //
    8,  12, 16, 24, 24, 16, 12, 8,   //
    12, 16, 24, 32, 32, 24, 16, 12,  //
    12, 16, 24, 32, 32, 24, 16, 12,  //
    0,  0,  0,  0,  0,  0,  0,  0};

constexpr int16_t king_early_table[64] = {
    0,   0,   -4,  -10, -10, -4,  0,   0,    //
    -4,  -4,  -8,  -12, -12, -8,  -4,  -4,   //
    -12, -16, -20, -20, -20, -20, -16, -12,  //
    -16, -20, -24, -24, -24, -24, -20, -16,  //
    -16, -20, -24, -24, -24, -24, -20, -16,  //
    -12, -16, -20, -20, -20, -20, -16, -12,  //
    -4,  -4,  -8,  -12, -12, -8,  -4,  -4,   //
    0,   0,   -4,  -10, -10, -4,  0,   0};

constexpr int16_t king_late_table[64] = {
    0,  4,  8,  12, 12, 8,  4,  0,   //
    4,  16, 20, 24, 24, 20, 16, 4,   //
    8,  20, 28, 32, 32, 28, 20, 8,   //
    12, 24, 32, 36, 36, 32, 24, 12,  //
    12, 24, 32, 36, 36, 32, 24, 12,  //
    8,  20, 28, 32, 32, 28, 20, 8,   //
    4,  16, 20, 24, 24, 20, 16, 4,   //
    0,  4,  8,  12, 12, 8,  4,  0};

namespace {

// Per-square attacker counts as five bit planes (bit i of every square's
// count in plane i), so that adding a piece's reach is a few word
// operations with no branch.
struct CountPlanes {
  uint64_t bit[5] = {};

  [[gnu::always_inline]] void add(uint64_t reach) {
    for (uint64_t& plane : bit) {
      const uint64_t carry = plane & reach;
      plane ^= reach;
      reach = carry;
    }
  }
};

// A map word is the number of attackers in its low byte and the classes of
// the attackers (attack_bits) ORed into its high byte. Both bytes are built
// as eight bit planes, plane b holding bit b of every square's byte, which
// are then transposed into one byte a square.
using BytePlanes = std::array<uint64_t, 8>;

// The planes of the class byte: plane b is the reach of every kind whose
// class has bit b. Unrolled, the tests of attack_bits fold away.
[[gnu::always_inline]] inline BytePlanes class_planes(const uint64_t reach[7]) {
  BytePlanes planes{};
#pragma GCC unroll 8
  for (int kind = PAWN; kind <= KING; ++kind)
#pragma GCC unroll 8
    for (int b = 0; b < 8; ++b)
      if ((attacker_kinds(attack_bits[kind]) >> b) & 1) planes[b] |= reach[kind];
  return planes;
}

#if defined(__SSE2__)
// Each 64-bit lane as an 8 x 8 bit matrix, byte r holding row r, transposed:
// bit 8r + c goes to bit 8c + r.
[[gnu::always_inline]] inline __m128i transpose_lane_bits(__m128i x) {
  __m128i t =
      _mm_and_si128(_mm_xor_si128(x, _mm_srli_epi64(x, 7)), _mm_set1_epi64x(0x00AA00AA00AA00AA));
  x = _mm_xor_si128(x, _mm_xor_si128(t, _mm_slli_epi64(t, 7)));
  t = _mm_and_si128(_mm_xor_si128(x, _mm_srli_epi64(x, 14)), _mm_set1_epi64x(0x0000CCCC0000CCCC));
  x = _mm_xor_si128(x, _mm_xor_si128(t, _mm_slli_epi64(t, 14)));
  t = _mm_and_si128(_mm_xor_si128(x, _mm_srli_epi64(x, 28)), _mm_set1_epi64x(0x00000000F0F0F0F0));
  return _mm_xor_si128(x, _mm_xor_si128(t, _mm_slli_epi64(t, 28)));
}

// The bytes of the 64 squares from their planes, sixteen squares a vector.
// Byte g of every plane (the squares 8g..8g+7) is first gathered into
// lane word g, plane b as its byte b; transposing the bits of each word
// then gives byte j the bits of square 8g + j.
[[gnu::always_inline]] inline void planes_to_bytes(const BytePlanes& p, __m128i out[4]) {
  __m128i r[8];
  for (int b = 0; b < 8; ++b) r[b] = _mm_cvtsi64_si128(static_cast<long long>(p[b]));
  const __m128i a0 = _mm_unpacklo_epi8(r[0], r[1]), a1 = _mm_unpacklo_epi8(r[2], r[3]);
  const __m128i a2 = _mm_unpacklo_epi8(r[4], r[5]), a3 = _mm_unpacklo_epi8(r[6], r[7]);
  const __m128i b0 = _mm_unpacklo_epi16(a0, a1), b1 = _mm_unpackhi_epi16(a0, a1);
  const __m128i b2 = _mm_unpacklo_epi16(a2, a3), b3 = _mm_unpackhi_epi16(a2, a3);
  out[0] = transpose_lane_bits(_mm_unpacklo_epi32(b0, b2));
  out[1] = transpose_lane_bits(_mm_unpackhi_epi32(b0, b2));
  out[2] = transpose_lane_bits(_mm_unpacklo_epi32(b1, b3));
  out[3] = transpose_lane_bits(_mm_unpackhi_epi32(b1, b3));
}

// map[s] = count byte | class byte << 8.
[[gnu::always_inline]] inline void write_map(const BytePlanes& counts, const BytePlanes& classes,
                                             uint16_t map[64]) {
  __m128i c[4], k[4];
  planes_to_bytes(counts, c);
  planes_to_bytes(classes, k);
  for (int i = 0; i < 4; ++i) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(map + 16 * i), _mm_unpacklo_epi8(c[i], k[i]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(map + 16 * i + 8), _mm_unpackhi_epi8(c[i], k[i]));
  }
}
#else
inline void write_map(const BytePlanes& counts, const BytePlanes& classes, uint16_t map[64]) {
  for (int sq = 0; sq < 64; ++sq) {
    unsigned word = 0;
    for (int b = 0; b < 8; ++b)
      word |= static_cast<unsigned>((counts[b] >> sq) & 1) << b |
              static_cast<unsigned>((classes[b] >> sq) & 1) << (8 + b);
    map[sq] = static_cast<uint16_t>(word);
  }
}
#endif

constexpr uint64_t FILE_H_SQUARES = FILE_A_SQUARES << 7;

// The pieces of one kind, by a bit scan of their mask.
template <typename Reach>
[[gnu::always_inline]] inline void add_each(CountPlanes& counts, uint64_t& kind_reach, uint64_t squares,
                                            Reach reach_of) {
  for (; squares != 0; squares &= squares - 1) {
    const uint64_t r = reach_of(std::countr_zero(squares));
    counts.add(r);
    kind_reach |= r;
  }
}

}  // namespace

void compute_attacks(const Position& pos, Side side, uint16_t map[64]) {
  const uint64_t* kinds = pos.kind_squares[side];
  const uint64_t all = pos.occupied[WHITE] | pos.occupied[BLACK];
  CountPlanes counts;
  uint64_t reach[7] = {};
  // The pawns all at once: each capture direction adds one to each square.
  const uint64_t pawns = kinds[PAWN];
  const uint64_t left = side == WHITE ? (pawns & ~FILE_A_SQUARES) << 7 : (pawns & ~FILE_A_SQUARES) >> 9;
  const uint64_t right = side == WHITE ? (pawns & ~FILE_H_SQUARES) << 9 : (pawns & ~FILE_H_SQUARES) >> 7;
  counts.add(left);
  counts.add(right);
  reach[PAWN] = left | right;
  add_each(counts, reach[KNIGHT], kinds[KNIGHT], [](int from) { return move_tables.knight_mask[from]; });
  // Kept by square for the evaluation of their lines.
  add_each(counts, reach[BISHOP], kinds[BISHOP],
           [all](int from) { return eval_work.piece_reach[from] = slider_reach<BISHOP>(from, all); });
  add_each(counts, reach[ROOK], kinds[ROOK],
           [all](int from) { return eval_work.piece_reach[from] = slider_reach<ROOK>(from, all); });
  add_each(counts, reach[QUEEN], kinds[QUEEN], [all](int from) { return slider_reach<QUEEN>(from, all); });
  add_each(counts, reach[KING], kinds[KING], [](int from) { return move_tables.king_mask[from]; });

  const BytePlanes count_planes{counts.bit[0], counts.bit[1], counts.bit[2], counts.bit[3],
                                counts.bit[4], 0, 0, 0};
  write_map(count_planes, class_planes(reach), map);
  for (int kind = PAWN; kind <= KING; ++kind) eval_work.attack_reach[side][kind] = reach[kind];
}

void set_phase_weights(const Position& pos, PhaseWeights& weights) {
  if (pos.material[WHITE] == weights.material_at_weights[WHITE] &&
      pos.material[BLACK] == weights.material_at_weights[BLACK])
    return;
  weights.material_at_weights[WHITE] = pos.material[WHITE];
  weights.material_at_weights[BLACK] = pos.material[BLACK];
  for (int s = 0; s < 2; ++s)
    weights.piece_material[s] = static_cast<int16_t>(pieces_value(pos.material[s], pos.pawn_material[s]));
  // Both sides together can exceed 16 bits with many promoted queens.
  const int m = weights.piece_material[WHITE] + weights.piece_material[BLACK];
  const int phase = m > 6600 ? 0 : m < 1400 ? 10 : (6600 - m) / 520;
  weights.game_phase = static_cast<int16_t>(phase);
  weights.endgame_phase = static_cast<int16_t>(m > 3600 ? 0 : m < 1400 ? 10 : (3600 - m) / 220);

  weights.w_doubled_pawn = -14;
  weights.w_blocked_centre_pawn = -15;
  weights.w_weak_pawn_open_file = -4;
  weights.w_weak_pawn_blocked = -4;
  weights.w_pawn_supported = 10;
  weights.w_pawn_lone = 7;
  weights.w_pawn_phase = weights.game_phase;
  weights.w_pawn_shield = static_cast<int16_t>(10 - phase);
  weights.w_knight_near_enemy = static_cast<int16_t>((phase + 2) / 3);
  weights.w_knight_outpost = static_cast<int16_t>((phase + 6) / 2);
  weights.w_bishop_outpost = static_cast<int16_t>((phase + 6) / 2);
  weights.w_bishop_phase = static_cast<int16_t>(2 * phase);
  weights.w_rook_base = static_cast<int16_t>(6 * phase);
  weights.w_rook_half_open = 10;
  weights.w_rook_no_enemy_pawn = 4;
  weights.w_pin = 10;
  weights.w_discovery = 8;
  weights.w_king_zone_ray = static_cast<int16_t>((10 - phase) / 2);
  weights.w_king_file_open = static_cast<int16_t>((3 * phase - 30) / 2);
  weights.w_king_file_half = static_cast<int16_t>(weights.w_king_file_open / 2);
  weights.w_castled = static_cast<int16_t>(10 - phase);
  weights.w_king_moved = static_cast<int16_t>(-40 / (phase + 1));
  weights.w_king_safety = static_cast<int16_t>(phase < 8 ? 2 * (8 - phase) : 0);
  weights.w_attacked = -6;
  weights.w_en_prise = -8;
  weights.w_multi_en_prise = -12;
}

void mix_king_tables(const PhaseWeights& weights, int16_t dst[64]) {
  const int phase = weights.game_phase;
  for (int sq = 0; sq < 64; ++sq)
    dst[sq] = static_cast<int16_t>((king_early_table[sq] * (10 - phase) + king_late_table[sq] * phase) / 10);
}

void copy_table64(int16_t dst[64], const int16_t src[64]) {
  for (int i = 0; i < 64; ++i) dst[i] = src[i];
}

namespace {

bool attacked_by_pawn(Side by, int sq) { return has_pawn_attacker(eval_work.attack_map[by][sq]); }

// No square from sq to the far end of the file, seen from `side`, is
// attacked by an enemy pawn: an enemy pawn can never drive a piece away.
bool is_outpost(Side side, int sq) {
  const Side enemy = opponent_of[side];
  const int step = side == WHITE ? 8 : -8;
  for (int t = sq; t >= 0 && t < 64; t += step)
    if (attacked_by_pawn(enemy, t)) return false;
  return true;
}

bool has_pawn_beside(const Position& pos, Side side, int file) {
  return (file > 0 && pos.pawns_on_file[side][file - 1] > 0) ||
         (file < 7 && pos.pawns_on_file[side][file + 1] > 0);
}

int16_t pawn_base(const Position& pos, const PhaseWeights& weights, Side side, int sq) {
  const int file = file_of[sq];
  const int weight = has_pawn_beside(pos, side, file) ? weights.w_pawn_supported : weights.w_pawn_lone;
  const int push = side == WHITE ? pawn_push_table[sq] : pawn_push_table[63 - sq];
  return static_cast<int16_t>(push * weight / 10 + weights.w_pawn_phase);
}

void update_sticky_flags(const Position& pos, EvalContext& ctx, const PhaseWeights& weights, int wk, int bk) {
  if (!ctx.minors_developed[WHITE]) {
    const bool home = pos.piece_at[2] == BISHOP || pos.piece_at[1] == KNIGHT || pos.piece_at[5] == BISHOP ||
                      pos.piece_at[6] == KNIGHT;
    if (!home) ctx.minors_developed[WHITE] = 1;
  }
  if (!ctx.minors_developed[BLACK]) {
    const bool home = pos.piece_at[57] == KNIGHT || pos.piece_at[58] == BISHOP || pos.piece_at[62] == KNIGHT ||
                      pos.piece_at[61] == BISHOP;
    if (!home) ctx.minors_developed[BLACK] = 1;
  }
  if (weights.game_phase < 5 && !ctx.kings_opposite) {
    const int wf = file_of[wk];
    const int bf = file_of[bk];
    if ((wf <= 2 && bf >= 5) || (wf >= 5 && bf <= 2)) ctx.kings_opposite = 1;
  }
}

void count_pieces(Position& pos, EvalContext& ctx) {
  for (int s = 0; s < 2; ++s) {
    ctx.pawn_total[s] = pos.knight_total[s] = pos.bishop_total[s] = pos.rook_total[s] = pos.queen_total[s] = 0;
    for (int i = 0; i <= pos.non_king_count[s]; ++i) {
      switch (pos.piece_at[pos.piece_squares[s][i]]) {
        case PAWN: ++ctx.pawn_total[s]; break;
        case KNIGHT: ++pos.knight_total[s]; break;
        case BISHOP: ++pos.bishop_total[s]; break;
        case ROOK: ++pos.rook_total[s]; break;
        case QUEEN: ++pos.queen_total[s]; break;
        default: break;
      }
    }
  }
}

// A pawn's goal square for the king-distance term, and whether nothing can
// stop it on its way: no pawn ahead on its file and no enemy pawn guarding
// a square there.
struct PawnTarget {
  int16_t file;
  int16_t rank;
  int16_t free_weight;  // 5 for a free pawn, else 1
};

PawnTarget pawn_targets[16 * 2];
int pawn_target_count;

void collect_pawn_targets(const Position& pos) {
  pawn_target_count = 0;
  for (int sq = 0; sq < 64; ++sq) {
    if (pos.piece_at[sq] != PAWN || pos.side_at[sq] == NEUTRAL) continue;
    const Side s = pos.side_at[sq];
    const Side enemy = opponent_of[s];
    const int r = rank_of[sq];
    const int forward = s == WHITE ? 1 : -1;
    const bool on_seventh = s == WHITE ? r == 6 : r == 1;
    bool free = true;
    for (int t = sq + 8 * forward; t >= 0 && t < 64; t += 8 * forward)
      if (pos.piece_at[t] == PAWN || has_pawn_attacker(eval_work.attack_map[enemy][t])) {
        free = false;
        break;
      }
    if (pawn_target_count >= 32) break;
    PawnTarget& p = pawn_targets[pawn_target_count++];
    p.file = file_of[sq];
    p.rank = static_cast<int16_t>(r + forward * (on_seventh ? 1 : 2));
    p.free_weight = free ? 5 : 1;
  }
}

// After king_zone_bonus: the squares of it.
void mark_zone_squares(EvalContext& ctx) {
  for (int s = 0; s < 2; ++s) {
    ctx.king_zone_squares[s] = 0;
    for (int sq = 0; sq < 64; ++sq)
      if (ctx.king_zone_bonus[s][sq] != 0) ctx.king_zone_squares[s] |= square_bit(sq);
  }
}

}  // namespace

void prepare_evaluation(Position& pos, EvalContext& ctx, PhaseWeights& weights) {
  const int wk = pos.piece_squares[WHITE][0], bk = pos.piece_squares[BLACK][0];
  compute_attacks(pos, WHITE, eval_work.attack_map[WHITE]);
  compute_attacks(pos, BLACK, eval_work.attack_map[BLACK]);
  weights.material_at_weights[WHITE] = weights.material_at_weights[BLACK] = 0;
  set_phase_weights(pos, weights);

  count_pieces(pos, ctx);
  update_sticky_flags(pos, ctx, weights, wk, bk);

  copy_table64(ctx.knight_table[WHITE], centre_table);
  copy_table64(ctx.knight_table[BLACK], centre_table);
  copy_table64(ctx.bishop_table[WHITE], diagonal_table);
  copy_table64(ctx.bishop_table[BLACK], diagonal_table);
  mix_king_tables(weights, ctx.king_table[WHITE]);
  mix_king_tables(weights, ctx.king_table[BLACK]);
  collect_pawn_targets(pos);
  clear_eval_cache();

  const bool white_home_king = pos.castled[WHITE] == 0 && pos.king_moves[WHITE] == 0;
  const bool black_home_king = pos.castled[BLACK] == 0 && pos.king_moves[BLACK] == 0;
  const int wk_file = file_of[wk], bk_file = file_of[bk];

  for (int j = 0; j < 64; ++j) {
    const int f = file_of[j], r = rank_of[j];
    const bool out_w = is_outpost(WHITE, j);
    const bool out_b = is_outpost(BLACK, j);

    int pw = pawn_base(pos, weights, WHITE, j);
    int pb = pawn_base(pos, weights, BLACK, j);
    const bool flank = f < 2 || f > 5;
    const bool centre_file = f == 3 || f == 4;
    if (white_home_king) {
      if (r < 3 && flank) pw += weights.w_pawn_shield / 2;
    } else if (!centre_file && square_distance(wk, j) < 3) {
      pw += weights.w_pawn_shield;
    }
    if (black_home_king) {
      if (r > 4 && flank) pb += weights.w_pawn_shield / 2;
    } else if (!centre_file && square_distance(bk, j) < 3) {
      pb += weights.w_pawn_shield;
    }
    if (ctx.kings_opposite) {
      if ((wk_file < 4 && f > 4) || (wk_file > 3 && f < 3)) pw += 3 * r - 21;
      if ((bk_file < 4 && f > 4) || (bk_file > 3 && f < 3)) pb += -3 * r;
    }
    ctx.pawn_table_white[j] = static_cast<int16_t>(pw);
    ctx.pawn_table_black[j] = static_cast<int16_t>(pb);

    const int db = square_distance(bk, j);
    const int dw = square_distance(wk, j);
    ctx.knight_table[WHITE][j] = static_cast<int16_t>(ctx.knight_table[WHITE][j] + 10 - db - dw);
    ctx.knight_table[BLACK][j] = static_cast<int16_t>(ctx.knight_table[BLACK][j] + 10 - db - dw);
    ctx.bishop_table[WHITE][j] =
        static_cast<int16_t>(ctx.bishop_table[WHITE][j] + weights.w_bishop_phase);
    ctx.bishop_table[BLACK][j] =
        static_cast<int16_t>(ctx.bishop_table[BLACK][j] + weights.w_bishop_phase);

    for (int s = 0; s < 2; ++s) {
      int near = 0;
      for (int i = 0; i <= pos.non_king_count[s]; ++i)
        if (square_distance(pos.piece_squares[s][i], j) < 3) ++near;
      // Pieces of s attract the other side's knights.
      int16_t& k = ctx.knight_table[opponent_of[s]][j];
      k = static_cast<int16_t>(k + near * weights.w_knight_near_enemy);
    }

    if (out_w) {
      ctx.knight_table[WHITE][j] =
          static_cast<int16_t>(ctx.knight_table[WHITE][j] + weights.w_knight_outpost);
      ctx.bishop_table[WHITE][j] =
          static_cast<int16_t>(ctx.bishop_table[WHITE][j] + weights.w_bishop_outpost);
    }
    if (out_b) {
      ctx.knight_table[BLACK][j] =
          static_cast<int16_t>(ctx.knight_table[BLACK][j] + weights.w_knight_outpost);
      ctx.bishop_table[BLACK][j] =
          static_cast<int16_t>(ctx.bishop_table[BLACK][j] + weights.w_bishop_outpost);
    }
    for (int s = 0; s < 2; ++s) {
      if (pos.bishop_total[s] == 2)
        ctx.bishop_table[s][j] = static_cast<int16_t>(ctx.bishop_table[s][j] + 8);
      if (pos.knight_total[s] == 2)
        ctx.knight_table[s][j] = static_cast<int16_t>(ctx.knight_table[s][j] + 5);
    }

    if (pos.piece_at[j] == BISHOP && pos.side_at[j] != NEUTRAL) ctx.bishop_colour = ((r ^ f) & 1) ? 7 : 0;

    ctx.king_zone_bonus[WHITE][j] = db == 1 ? weights.w_king_zone_ray : 0;
    ctx.king_zone_bonus[BLACK][j] = dw == 1 ? weights.w_king_zone_ray : 0;

    int d = 0;
    for (int i = 0; i < pawn_target_count; ++i) {
      const PawnTarget& p = pawn_targets[i];
      d += (std::abs(r - p.rank) + std::abs(f - p.file)) * p.free_weight;
    }
    if (d != 0) {
      const int cut = weights.endgame_phase * d / 10;
      ctx.king_table[WHITE][j] = static_cast<int16_t>(ctx.king_table[WHITE][j] - cut);
      ctx.king_table[BLACK][j] = static_cast<int16_t>(ctx.king_table[BLACK][j] - cut);
    }
  }
  mark_zone_squares(ctx);
}
