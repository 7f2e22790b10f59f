#include "board/attack.h"

#include <array>

#include "board/lines.h"
#include "board/occupancy.h"
#include "board/state.h"
#include "board/tables.h"

namespace {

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

// Both sides' pieces after a move from `from` to `to`.
inline uint64_t occupancy_after(const Position& pos, Square from, Square to) {
  return ((pos.occupied[WHITE] | pos.occupied[BLACK]) & ~square_bit(from)) | square_bit(to);
}

// Whether a piece of `sliders` is the first piece from `square` along one
// of the lines First..Last.
template <int First, int Last>
[[gnu::always_inline]] inline bool slider_on_lines(Square square, uint64_t sliders, uint64_t all) {
  for (int d = First; d <= Last; ++d)
    if (move_tables.line_mask[square][d] & sliders) {
      const int sq = first_piece_on_line(square, d, all);
      if ((sliders >> sq) & 1) return true;
    }
  return false;
}

// Whether `side` attacks `square` when `all` holds both sides' pieces and
// those of `side` on the squares of `gone` are taken. The squares a pawn,
// knight or king would attack from are tested by their bits; along each
// line only the first piece counts, and only lines holding a slider of
// `side` that moves along them are scanned.
[[gnu::always_inline]] inline int attacked_on(const Position& pos, Square square, Side side, uint64_t all, uint64_t gone) {
  const uint64_t* own = pos.kind_squares[side];
  const uint64_t keep = ~gone;
  // A pawn of `side` attacks from where a pawn of the other side on
  // `square` would attack.
  if ((move_tables.pawn_capture_mask[opponent_of[side]][square] & own[PAWN] & keep) != 0 ||
      (move_tables.knight_mask[square] & own[KNIGHT] & keep) != 0 ||
      (move_tables.king_mask[square] & own[KING] & keep) != 0)
    return 1;
  return slider_on_lines<0, 3>(square, (own[ROOK] | own[QUEEN]) & keep, all) ||
                 slider_on_lines<4, 7>(square, (own[BISHOP] | own[QUEEN]) & keep, all)
             ? 1
             : 0;
}

}  // namespace

int is_attacked(const Position& pos, Square square, Side side) {
  return attacked_on(pos, square, side, pos.occupied[WHITE] | pos.occupied[BLACK], 0);
}

int is_attacked_after(const Position& pos, Square square, Side side, Square from, Square to) {
  return attacked_on(pos, square, side, occupancy_after(pos, from, to), square_bit(to));
}

namespace {

// Whether a piece of `kind` and `side` on `from` attacks `target` when `all`
// holds the pieces on the board.
inline int kind_attacks(int kind, Side side, Square from, Square target, uint64_t all) {
  const uint64_t bit = square_bit(target);
  switch (kind) {
    case PAWN: return (move_tables.pawn_capture_mask[side][from] & bit) != 0 ? 1 : 0;
    case KNIGHT: return (move_tables.knight_mask[from] & bit) != 0 ? 1 : 0;
    case KING: return (move_tables.king_mask[from] & bit) != 0 ? 1 : 0;
    default: break;
  }
  const int d = line_direction[from][target];
  if (d < 0 || (kind != QUEEN && kind != (d < 4 ? ROOK : BISHOP))) return 0;
  // The squares from `from` up to `target`, less the target itself.
  const uint64_t between = move_tables.line_mask[from][d] & ~move_tables.line_mask[target][d] & ~bit;
  return (between & all) == 0 ? 1 : 0;
}

// Whether the first piece from `square` along its line through `through` is
// one of `sliders` that moves along that line, when `all` holds the pieces.
inline int slider_through(Square square, Square through, const uint64_t* own, uint64_t gone,
                          uint64_t all) {
  const int d = line_direction[square][through];
  if (d < 0) return 0;
  const uint64_t sliders = (own[QUEEN] | (d < 4 ? own[ROOK] : own[BISHOP])) & ~gone;
  if ((move_tables.line_mask[square][d] & sliders) == 0) return 0;
  const int sq = first_piece_on_line(square, d, all);
  return static_cast<int>((sliders >> sq) & 1);
}

}  // namespace

int piece_attacks(const Position& pos, Square from, Square target) {
  return kind_attacks(pos.piece_at[from], pos.side_at[from], from, target, pos.occupied[WHITE] | pos.occupied[BLACK]);
}

int checks_after(const Position& pos, Side side, Square from, Square to, PieceKind kind, Square king) {
  const uint64_t all = occupancy_after(pos, from, to);
  // The moved piece attacks from `to` only: the line search must not find it
  // on the square it left.
  return kind_attacks(kind, side, to, king, all) |
         slider_through(king, from, pos.kind_squares[side], square_bit(from), all);
}

int attacked_through_after(const Position& pos, Square square, Side side, Square from, Square to) {
  return slider_through(square, from, pos.kind_squares[side], square_bit(to), occupancy_after(pos, from, to));
}

int attacked_through(const Position& pos, Square square, Side side, Square vacated) {
  return slider_through(square, vacated, pos.kind_squares[side], 0, pos.occupied[WHITE] | pos.occupied[BLACK]);
}
