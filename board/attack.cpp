#include "board/attack.h"

#include <array>
#include <cstdlib>

#include "board/lines.h"
#include "board/occupancy.h"
#include "board/state.h"
#include "board/tables.h"

namespace {

constexpr uint8_t bit_of(int kind) { return static_cast<uint8_t>(1 << kind); }
constexpr uint8_t LINE_KINDS = bit_of(ROOK) | bit_of(QUEEN);
constexpr uint8_t DIAGONAL_KINDS = bit_of(BISHOP) | bit_of(QUEEN);

// What a piece standing at one 0x88 index can do to a square at another:
// the kinds that attack along that difference (for sliders: when nothing
// stands between) and the step from the piece towards the square.
struct Reach {
  uint8_t kinds;
  int8_t step;
};

// Indexed by target - origin + 119 (both 0x88 indices).
constexpr std::array<Reach, 239> make_reach() {
  std::array<Reach, 239> t{};
  for (int d = 0; d < 16; ++d) {
    const int step = direction_step[d];
    if (d >= 8) {  // knight jumps
      t[step + 119] = {bit_of(KNIGHT), static_cast<int8_t>(step)};
      continue;
    }
    const uint8_t kinds = d < 4 ? LINE_KINDS : DIAGONAL_KINDS;
    t[step + 119] = {static_cast<uint8_t>(kinds | bit_of(KING)), static_cast<int8_t>(step)};
    for (int n = 2; n <= 7; ++n) t[n * step + 119] = {kinds, static_cast<int8_t>(step)};
  }
  return t;
}
constexpr std::array<Reach, 239> reach = make_reach();

constexpr std::array<uint8_t, 8> make_kind_bits() {
  std::array<uint8_t, 8> t{};
  for (int k = KNIGHT; k <= KING; ++k) t[k] = bit_of(k);
  return t;  // a pawn's attacks depend on its side: tested on their own
}
// Indexed by piece_at.
constexpr std::array<uint8_t, 8> reach_bit = make_kind_bits();

using LineDirections = std::array<std::array<int8_t, 64>, 64>;
constexpr LineDirections make_line_direction() {
  LineDirections t{};
  for (auto& row : t) row.fill(-1);
  for (int sq = 0; sq < 64; ++sq)
    for (int d = 0; d < 8; ++d) {
      const SquareRun& r = move_tables.line[sq][d];
      for (int i = 0; i < r.count; ++i) t[sq][r.sq[i]] = static_cast<int8_t>(d);
    }
  return t;
}
// [from][to]: the line direction (0..7 of direction_step) from one square
// to the other, -1 when they share no line.
constexpr LineDirections line_direction = make_line_direction();

// Whether the squares strictly between 0x88 indices v and u, along step,
// are all empty.
inline bool clear_between(int v, int u, int step) {
  for (v += step; v != u; v += step)
    if (side_at[from_0x88[v]] != NEUTRAL) return false;
  return true;
}

}  // namespace

int square_distance(Square a, Square b) {
  const int df = std::abs(file_of[a] - file_of[b]);
  const int dr = std::abs(rank_of[a] - rank_of[b]);
  return df > dr ? df : dr;
}

// The squares a pawn, knight or king of `side` would attack `square` from
// are tested by their bits; along each line only the first piece counts,
// and only lines holding a piece of `side` are scanned.
int is_attacked(Square square, Side side) {
  const uint64_t own = occupied[side];
  // A pawn of `side` attacks from where a pawn of the other side on
  // `square` would attack.
  for (uint64_t m = move_tables.pawn_capture_mask[opponent_of[side]][square] & own; m; m &= m - 1)
    if (piece_at[__builtin_ctzll(m)] == PAWN) return 1;
  for (uint64_t m = move_tables.knight_mask[square] & own; m; m &= m - 1)
    if (piece_at[__builtin_ctzll(m)] == KNIGHT) return 1;
  const int king = piece_squares[side][0];
  if (((move_tables.king_mask[square] >> king) & 1) && piece_at[king] == KING) return 1;
  const uint64_t all = own | occupied[opponent_of[side]];
  for (int d = 0; d < 8; ++d) {
    if ((move_tables.line_mask[square][d] & own) == 0) continue;
    const int sq = first_piece_on_line(square, d, all);
    if (side_at[sq] != side) continue;
    const int kind = piece_at[sq];
    if (kind == QUEEN || kind == (d < 4 ? ROOK : BISHOP)) return 1;
  }
  return 0;
}

int piece_attacks(Square from, Square target) {
  const int kind = piece_at[from];
  const int v = to_0x88[from];
  const int u = to_0x88[target];
  if (kind == PAWN) {
    const int d = side_at[from] == WHITE ? u - v : v - u;
    return d == 15 || d == 17 ? 1 : 0;
  }
  const Reach r = reach[u - v + 119];
  if ((r.kinds & reach_bit[kind]) == 0) return 0;
  return clear_between(v, u, r.step) ? 1 : 0;
}

int attacked_through(Square square, Side side, Square vacated) {
  const int d = line_direction[square][vacated];
  if (d < 0) return 0;
  const int sq = first_piece_on_line(square, d, occupied[WHITE] | occupied[BLACK]);
  if (sq < 0 || side_at[sq] != side) return 0;
  const int kind = piece_at[sq];
  return kind == QUEEN || kind == (d < 4 ? ROOK : BISHOP) ? 1 : 0;
}
