#include "eval/analysis.h"

#include <bit>
#include <cstdlib>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "board/attack.h"
#include "board/occupancy.h"
#include "board/state.h"
#include "board/tables.h"
#include "eval/geometry.h"

uint16_t attack_map[2][64];
int16_t piece_material[2];
int16_t material_at_weights[2];
int16_t game_phase;
int16_t endgame_phase;

int16_t w_doubled_pawn, w_blocked_centre_pawn, w_weak_pawn_open_file, w_weak_pawn_blocked;
int16_t w_pawn_supported, w_pawn_lone, w_pawn_phase, w_pawn_shield;
int16_t w_knight_near_enemy, w_knight_outpost, w_bishop_outpost, w_bishop_phase;
int16_t w_rook_base, w_rook_half_open, w_rook_no_enemy_pawn, w_pin, w_discovery;
int16_t w_king_zone_ray, w_king_file_open, w_king_file_half, w_castled, w_king_moved;
int16_t w_king_safety, w_attacked, w_en_prise, w_multi_en_prise;

int16_t pawn_table_white[64];
int16_t pawn_table_black[64];
int16_t knight_table[2][64];
int16_t bishop_table[2][64];
int16_t king_table[2][64];
int16_t king_zone_bonus[2][64];
uint8_t zone_rays[2][64];

int16_t pawn_total[2];
int16_t minors_developed[2];
int16_t kings_opposite;
int16_t bishop_colour;
int16_t white_king_square;
int16_t black_king_square;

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

// A map word is the number of attackers in its low byte and the classes of
// the attackers (attack_bits) ORed into its high byte. The two halves are
// counted in byte arrays, one add and one or in memory a target, and
// interleaved into the words at the end. Entry SPARE takes the marks of the
// padding of the jump lists below and of the ends of the stopped lines.
struct AttackBytes {
  alignas(16) uint8_t count[80];
  alignas(16) uint8_t classes[80];
};

// The targets of a jumping piece, padded with SPARE to a fixed length so
// that every piece of a kind marks the same number of entries.
template <int N>
struct PaddedTargets {
  int8_t sq[64][N];
};

template <int N>
constexpr PaddedTargets<N> pad_targets(const std::array<SquareList, 64>& lists) {
  PaddedTargets<N> t{};
  for (int sq = 0; sq < 64; ++sq)
    for (int i = 0; i < N; ++i)
      t.sq[sq][i] = static_cast<int8_t>(i < lists[sq].count ? lists[sq].sq[i] : SPARE);
  return t;
}

constexpr PaddedTargets<8> padded_knight = pad_targets<8>(knight_targets);
constexpr PaddedTargets<8> padded_king = pad_targets<8>(king_targets);
constexpr PaddedTargets<2> padded_pawn[2] = {pad_targets<2>(pawn_capture_targets[WHITE]),
                                             pad_targets<2>(pawn_capture_targets[BLACK])};

template <int N>
[[gnu::always_inline]] inline void mark_targets(AttackBytes& m, const int8_t (&targets)[N],
                                                uint8_t bits) {
  for (int i = 0; i < N; ++i) {
    const int t = targets[i];
    ++m.count[t];
    m.classes[t] |= bits;
  }
}

// A line up to and including its first occupied square; the mark of the
// SPARE that ends a line reaching the edge goes to the spare entry.
[[gnu::always_inline]] inline void mark_line(AttackBytes& m, const Occupancy& o, const int8_t* line,
                                             uint8_t bits) {
  for (int i = 0;; ++i) {
    const int t = line[i];
    ++m.count[t];
    m.classes[t] |= bits;
    if (o.at[t]) break;
  }
}

template <int First, int Last>
[[gnu::always_inline]] inline void mark_lines(AttackBytes& m, const Occupancy& o, int from, uint8_t bits) {
  const int8_t(*lines)[8] = stopped_lines.sq[from];
  for (int d = First; d <= Last; ++d) mark_line(m, o, lines[d], bits);
}

// map[i] = count[i] | classes[i] << 8.
void interleave(const AttackBytes& m, uint16_t map[64]) {
#if defined(__SSE2__)
  for (int i = 0; i < 64; i += 16) {
    const __m128i c = _mm_load_si128(reinterpret_cast<const __m128i*>(m.count + i));
    const __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(m.classes + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(map + i), _mm_unpacklo_epi8(c, k));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(map + i + 8), _mm_unpackhi_epi8(c, k));
  }
#else
  for (int i = 0; i < 64; ++i) map[i] = static_cast<uint16_t>(m.count[i] | m.classes[i] << 8);
#endif
}

}  // namespace

namespace {

// The pieces of one kind, by a bit scan of their mask.
template <typename Mark>
[[gnu::always_inline]] inline void for_each_square(uint64_t squares, Mark mark) {
  for (; squares != 0; squares &= squares - 1) mark(std::countr_zero(squares));
}

}  // namespace

void compute_attacks(Side side, uint16_t map[64]) {
  step_first[PAWN] = pawn_capture_first[side];
  step_last[PAWN] = static_cast<int16_t>(pawn_capture_first[side] + 1);
  // Built in local arrays: the board reads in the line walks cannot then
  // be reloaded after every mark.
  AttackBytes m = {};
  Occupancy o;
  fill_occupancy(o);
  const uint64_t* kinds = kind_squares[side];
  const PaddedTargets<2>& pawn_targets = padded_pawn[side];
  constexpr auto bits_of = [](int kind) { return static_cast<uint8_t>(attack_bits[kind] >> 8); };
  for_each_square(kinds[PAWN], [&](int from) { mark_targets(m, pawn_targets.sq[from], bits_of(PAWN)); });
  for_each_square(kinds[KNIGHT], [&](int from) { mark_targets(m, padded_knight.sq[from], bits_of(KNIGHT)); });
  for_each_square(kinds[BISHOP], [&](int from) { mark_lines<4, 7>(m, o, from, bits_of(BISHOP)); });
  for_each_square(kinds[ROOK], [&](int from) { mark_lines<0, 3>(m, o, from, bits_of(ROOK)); });
  for_each_square(kinds[QUEEN], [&](int from) { mark_lines<0, 7>(m, o, from, bits_of(QUEEN)); });
  for_each_square(kinds[KING], [&](int from) { mark_targets(m, padded_king.sq[from], bits_of(KING)); });
  interleave(m, map);
}

void set_phase_weights() {
  if (material[WHITE] == material_at_weights[WHITE] && material[BLACK] == material_at_weights[BLACK])
    return;
  material_at_weights[WHITE] = material[WHITE];
  material_at_weights[BLACK] = material[BLACK];
  for (int s = 0; s < 2; ++s)
    piece_material[s] = static_cast<int16_t>(material[s] - pawn_material[s] - 1200);
  // Both sides together can exceed 16 bits with many promoted queens.
  const int m = piece_material[WHITE] + piece_material[BLACK];
  const int phase = m > 6600 ? 0 : m < 1400 ? 10 : (6600 - m) / 520;
  game_phase = static_cast<int16_t>(phase);
  endgame_phase = static_cast<int16_t>(m > 3600 ? 0 : m < 1400 ? 10 : (3600 - m) / 220);

  w_doubled_pawn = -14;
  w_blocked_centre_pawn = -15;
  w_weak_pawn_open_file = -4;
  w_weak_pawn_blocked = -4;
  w_pawn_supported = 10;
  w_pawn_lone = 7;
  w_pawn_phase = game_phase;
  w_pawn_shield = static_cast<int16_t>(10 - phase);
  w_knight_near_enemy = static_cast<int16_t>((phase + 2) / 3);
  w_knight_outpost = static_cast<int16_t>((phase + 6) / 2);
  w_bishop_outpost = static_cast<int16_t>((phase + 6) / 2);
  w_bishop_phase = static_cast<int16_t>(2 * phase);
  w_rook_base = static_cast<int16_t>(6 * phase);
  w_rook_half_open = 10;
  w_rook_no_enemy_pawn = 4;
  w_pin = 10;
  w_discovery = 8;
  w_king_zone_ray = static_cast<int16_t>((10 - phase) / 2);
  w_king_file_open = static_cast<int16_t>((3 * phase - 30) / 2);
  w_king_file_half = static_cast<int16_t>(w_king_file_open / 2);
  w_castled = static_cast<int16_t>(10 - phase);
  w_king_moved = static_cast<int16_t>(-40 / (phase + 1));
  w_king_safety = static_cast<int16_t>(phase < 8 ? 2 * (8 - phase) : 0);
  w_attacked = -6;
  w_en_prise = -8;
  w_multi_en_prise = -12;
}

void mix_king_tables(int16_t dst[64]) {
  for (int sq = 0; sq < 64; ++sq)
    dst[sq] = static_cast<int16_t>(
        (king_early_table[sq] * (10 - game_phase) + king_late_table[sq] * game_phase) / 10);
}

void copy_table64(int16_t dst[64], const int16_t src[64]) {
  for (int i = 0; i < 64; ++i) dst[i] = src[i];
}

namespace {

bool attacked_by_pawn(Side by, int sq) { return attack_map[by][sq] >= 0x4000; }

// No square from sq to the far end of the file, seen from `side`, is
// attacked by an enemy pawn: an enemy pawn can never drive a piece away.
bool is_outpost(Side side, int sq) {
  const Side enemy = opponent_of[side];
  const int step = side == WHITE ? 8 : -8;
  for (int t = sq; t >= 0 && t < 64; t += step)
    if (attacked_by_pawn(enemy, t)) return false;
  return true;
}

bool has_pawn_beside(Side side, int file) {
  return (file > 0 && pawns_on_file[side][file - 1] > 0) ||
         (file < 7 && pawns_on_file[side][file + 1] > 0);
}

int16_t pawn_base(Side side, int sq) {
  const int file = file_of[sq];
  const int weight = has_pawn_beside(side, file) ? w_pawn_supported : w_pawn_lone;
  const int push = side == WHITE ? pawn_push_table[sq] : pawn_push_table[63 - sq];
  return static_cast<int16_t>(push * weight / 10 + w_pawn_phase);
}

void update_sticky_flags() {
  if (!minors_developed[WHITE]) {
    const bool home = piece_at[2] == BISHOP || piece_at[1] == KNIGHT || piece_at[5] == BISHOP ||
                      piece_at[6] == KNIGHT;
    if (!home) minors_developed[WHITE] = 1;
  }
  if (!minors_developed[BLACK]) {
    const bool home = piece_at[57] == KNIGHT || piece_at[58] == BISHOP || piece_at[62] == KNIGHT ||
                      piece_at[61] == BISHOP;
    if (!home) minors_developed[BLACK] = 1;
  }
  if (game_phase < 5 && !kings_opposite) {
    const int wf = file_of[white_king_square];
    const int bf = file_of[black_king_square];
    if ((wf <= 2 && bf >= 5) || (wf >= 5 && bf <= 2)) kings_opposite = 1;
  }
}

void count_pieces() {
  for (int s = 0; s < 2; ++s) {
    pawn_total[s] = knight_total[s] = bishop_total[s] = rook_total[s] = queen_total[s] = 0;
    for (int i = 0; i <= non_king_count[s]; ++i) {
      switch (piece_at[piece_squares[s][i]]) {
        case PAWN: ++pawn_total[s]; break;
        case KNIGHT: ++knight_total[s]; break;
        case BISHOP: ++bishop_total[s]; break;
        case ROOK: ++rook_total[s]; break;
        case QUEEN: ++queen_total[s]; break;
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

void collect_pawn_targets() {
  pawn_target_count = 0;
  for (int sq = 0; sq < 64; ++sq) {
    if (piece_at[sq] != PAWN || side_at[sq] == NEUTRAL) continue;
    const Side s = side_at[sq];
    const Side enemy = opponent_of[s];
    const int r = rank_of[sq];
    const int forward = s == WHITE ? 1 : -1;
    const bool on_seventh = s == WHITE ? r == 6 : r == 1;
    bool free = true;
    for (int t = sq + 8 * forward; t >= 0 && t < 64; t += 8 * forward)
      if (piece_at[t] == PAWN || attack_map[enemy][t] > 0x4000) {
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

// After king_zone_bonus: the lines that pass a square of it.
void mark_zone_rays() {
  for (int s = 0; s < 2; ++s)
    for (int sq = 0; sq < 64; ++sq) {
      int bits = 0;
      for (int d = 0; d < 8; ++d) {
        const SquareList& line = ray_table.ray[sq][d];
        for (int i = 0; i < line.count; ++i)
          if (king_zone_bonus[s][line.sq[i]] != 0) bits |= 1 << d;
      }
      zone_rays[s][sq] = static_cast<uint8_t>(bits);
    }
}

}  // namespace

void prepare_evaluation() {
  white_king_square = piece_squares[WHITE][0];
  black_king_square = piece_squares[BLACK][0];
  compute_attacks(WHITE, attack_map[WHITE]);
  compute_attacks(BLACK, attack_map[BLACK]);
  material_at_weights[WHITE] = material_at_weights[BLACK] = 0;
  set_phase_weights();

  count_pieces();
  update_sticky_flags();

  copy_table64(knight_table[WHITE], centre_table);
  copy_table64(knight_table[BLACK], centre_table);
  copy_table64(bishop_table[WHITE], diagonal_table);
  copy_table64(bishop_table[BLACK], diagonal_table);
  mix_king_tables(king_table[WHITE]);
  mix_king_tables(king_table[BLACK]);
  collect_pawn_targets();

  const int wk = white_king_square, bk = black_king_square;
  const bool white_home_king = castled[WHITE] == 0 && king_moves[WHITE] == 0;
  const bool black_home_king = castled[BLACK] == 0 && king_moves[BLACK] == 0;
  const int wk_file = file_of[wk], bk_file = file_of[bk];

  for (int j = 0; j < 64; ++j) {
    const int f = file_of[j], r = rank_of[j];
    const bool out_w = is_outpost(WHITE, j);
    const bool out_b = is_outpost(BLACK, j);

    int pw = pawn_base(WHITE, j);
    int pb = pawn_base(BLACK, j);
    const bool flank = f < 2 || f > 5;
    const bool centre_file = f == 3 || f == 4;
    if (white_home_king) {
      if (r < 3 && flank) pw += w_pawn_shield / 2;
    } else if (!centre_file && square_distance(wk, j) < 3) {
      pw += w_pawn_shield;
    }
    if (black_home_king) {
      if (r > 4 && flank) pb += w_pawn_shield / 2;
    } else if (!centre_file && square_distance(bk, j) < 3) {
      pb += w_pawn_shield;
    }
    if (kings_opposite) {
      if ((wk_file < 4 && f > 4) || (wk_file > 3 && f < 3)) pw += 3 * r - 21;
      if ((bk_file < 4 && f > 4) || (bk_file > 3 && f < 3)) pb += -3 * r;
    }
    pawn_table_white[j] = static_cast<int16_t>(pw);
    pawn_table_black[j] = static_cast<int16_t>(pb);

    const int db = square_distance(bk, j);
    const int dw = square_distance(wk, j);
    knight_table[WHITE][j] = static_cast<int16_t>(knight_table[WHITE][j] + 10 - db - dw);
    knight_table[BLACK][j] = static_cast<int16_t>(knight_table[BLACK][j] + 10 - db - dw);
    bishop_table[WHITE][j] = static_cast<int16_t>(bishop_table[WHITE][j] + w_bishop_phase);
    bishop_table[BLACK][j] = static_cast<int16_t>(bishop_table[BLACK][j] + w_bishop_phase);

    for (int s = 0; s < 2; ++s) {
      int near = 0;
      for (int i = 0; i <= non_king_count[s]; ++i)
        if (square_distance(piece_squares[s][i], j) < 3) ++near;
      // Pieces of s attract the other side's knights.
      int16_t& k = knight_table[opponent_of[s]][j];
      k = static_cast<int16_t>(k + near * w_knight_near_enemy);
    }

    if (out_w) {
      knight_table[WHITE][j] = static_cast<int16_t>(knight_table[WHITE][j] + w_knight_outpost);
      bishop_table[WHITE][j] = static_cast<int16_t>(bishop_table[WHITE][j] + w_bishop_outpost);
    }
    if (out_b) {
      knight_table[BLACK][j] = static_cast<int16_t>(knight_table[BLACK][j] + w_knight_outpost);
      bishop_table[BLACK][j] = static_cast<int16_t>(bishop_table[BLACK][j] + w_bishop_outpost);
    }
    for (int s = 0; s < 2; ++s) {
      if (bishop_total[s] == 2) bishop_table[s][j] = static_cast<int16_t>(bishop_table[s][j] + 8);
      if (knight_total[s] == 2) knight_table[s][j] = static_cast<int16_t>(knight_table[s][j] + 5);
    }

    if (piece_at[j] == BISHOP && side_at[j] != NEUTRAL) bishop_colour = ((r ^ f) & 1) ? 7 : 0;

    king_zone_bonus[WHITE][j] = db == 1 ? w_king_zone_ray : 0;
    king_zone_bonus[BLACK][j] = dw == 1 ? w_king_zone_ray : 0;

    int d = 0;
    for (int i = 0; i < pawn_target_count; ++i) {
      const PawnTarget& p = pawn_targets[i];
      d += (std::abs(r - p.rank) + std::abs(f - p.file)) * p.free_weight;
    }
    if (d != 0) {
      const int cut = endgame_phase * d / 10;
      king_table[WHITE][j] = static_cast<int16_t>(king_table[WHITE][j] - cut);
      king_table[BLACK][j] = static_cast<int16_t>(king_table[BLACK][j] - cut);
    }
  }
  mark_zone_rays();
}
