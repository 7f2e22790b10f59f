// The position's total: the drawish-material corrections, the bonus
// against a bare king and the optional random term.
#include <gtest/gtest.h>

#include <set>

#include "board/state.h"
#include "board/tables.h"
#include "eval/analysis.h"
#include "eval/evaluate.h"
#include "tests/eval_helpers.h"

namespace {

struct Totals {
  int score;  // static_score for the side
  int raw;    // the same before the material corrections: piece scores and material
};

// static_score for `side`, and the sum its piece scores and the material
// make for that side (what the corrections start from).
Totals totals(const char* fen, Side side) {
  analyse(fen);
  Totals t{};
  t.score = total_for(side);
  EXPECT_LE(eval_work.en_prise_count[WHITE], 1) << fen;
  EXPECT_LE(eval_work.en_prise_count[BLACK], 1) << fen;
  int sum[2] = {0, 0};
  for (int s = 0; s < 2; ++s)
    for (int i = 0; i <= position.non_king_count[s]; ++i) sum[s] += position.square_score[position.piece_squares[s][i]];
  const Side e = opponent_of[side];
  t.raw = sum[side] + position.material[side] - sum[e] - position.material[e] + 10;
  return t;
}

TEST(DrawishMaterial, LoneMinorPieceWithoutPawnsNeverWins) {
  // A knight against a pawn: White is ahead but has no pawn and less than
  // a rook's worth of pieces: 0, and 0 for Black as well.
  const Totals w = totals("7k/p7/8/8/8/8/8/KN6 w - -", WHITE);
  EXPECT_GT(w.raw, 0);
  EXPECT_EQ(w.score, 0);
  const Totals b = totals("7k/p7/8/8/8/8/8/KN6 w - -", BLACK);
  EXPECT_LT(b.raw, 0);
  EXPECT_EQ(b.score, 0);
  // With a pawn of its own the advantage stands.
  const Totals p = totals("7k/p7/8/8/8/8/P7/KN6 w - -", WHITE);
  EXPECT_GT(p.raw, 0);
  EXPECT_EQ(p.score, p.raw);
}

TEST(DrawishMaterial, SmallAdvantageWithoutPawnsIsHalvedTowardZero) {
  // Rook against knight, no pawns: a lead under 550 is halved, and so is
  // the deficit seen from Black, rounding toward zero.
  const char* fen = "7k/8/8/8/8/8/8/KR5n w - -";
  const Totals w = totals(fen, WHITE);
  ASSERT_GT(w.raw, 0);
  ASSERT_LT(w.raw, 550);
  EXPECT_EQ(w.score, w.raw / 2);
  const Totals b = totals(fen, BLACK);
  ASSERT_LT(b.raw, 0);
  ASSERT_GT(b.raw, -550);
  // An odd deficit shows the rounding: -(|raw| / 2), not one lower.
  ASSERT_NE(b.raw % 2, 0) << b.raw;
  EXPECT_EQ(b.score, -((-b.raw) / 2));
  // Two rooks against a knight lead by more than 550: not halved.
  const Totals big = totals("7k/8/8/8/8/8/8/KRR4n w - -", WHITE);
  ASSERT_GE(big.raw, 550);
  EXPECT_EQ(big.score, big.raw);
}

TEST(BareKing, BonusForMoreThanABishopsWorth) {
  // Queen against a bare king: 200 on top, and 200 less for the bare king.
  const char* queen = "7k/8/8/8/8/8/8/KQ6 w - -";
  const Totals w = totals(queen, WHITE);
  EXPECT_EQ(w.score, w.raw + 200);
  const Totals b = totals(queen, BLACK);
  EXPECT_EQ(b.score, b.raw - 200);
  // Two knights: 700 of pieces, more than a bishop's worth.
  const Totals n = totals("7k/8/8/8/8/8/8/KNN5 w - -", WHITE);
  ASSERT_GE(n.raw, 550);
  EXPECT_EQ(n.score, n.raw + 200);
  // A bishop alone: drawish (0), and no bonus either way.
  EXPECT_EQ(totals("7k/8/8/8/8/8/8/KB6 w - -", WHITE).score, 0);
  EXPECT_EQ(totals("7k/8/8/8/8/8/8/KB6 w - -", BLACK).score, 0);
}

TEST(RandomTerm, AddsZeroToFive) {
  const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
  analyse(start);
  random_range = 0;
  const int fixed = total_for(WHITE);
  EXPECT_EQ(fixed, 10);
  EXPECT_EQ(total_for(WHITE), fixed);
  random_range = 6;
  std::set<int> seen;
  for (int i = 0; i < 300; ++i) {
    const int v = total_for(WHITE);
    EXPECT_GE(v, fixed);
    EXPECT_LE(v, fixed + 5);
    seen.insert(v);
  }
  random_range = 0;
  EXPECT_GT(seen.size(), 1u);
}

}  // namespace
