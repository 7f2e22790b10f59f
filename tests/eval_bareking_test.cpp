// Scoring of endings against a bare king.
#include <gtest/gtest.h>

#include "board/state.h"
#include "eval/analysis.h"
#include "eval/bareking.h"
#include "search/alphabeta.h"
#include "tests/eval_helpers.h"

namespace {

int bare(const char* fen, Side side) {
  analyse(fen);
  node_score = 12345;
  bare_king_score(side);
  return node_score;
}

struct BareCase {
  const char* what;
  const char* fen;
  int for_white;
  int for_black;
};

TEST(BareKingScore, Endings) {
  const BareCase cases[] = {
      {"king against king", "7k/8/8/8/8/8/8/K7 w - -", 0, 0},
      {"knight", "7k/8/8/8/8/8/8/KN6 w - -", 0, 0},
      {"bishop", "7k/8/8/8/8/8/8/KB6 b - -", 0, 0},
      {"black bishop", "7k/6b1/8/8/8/8/8/K7 w - -", 0, 0},
      // 550 + 2 * (250 - 0 - 2): the lone king on a corner, the kings a
      // knight's move apart.
      {"rook, lone king in the corner", "k7/8/1K6/8/8/8/8/7R w - -", 1046, -1046},
      // Two knights take the general formula: 700 + 2 * (250 - 0 - 2).
      {"two knights", "8/8/8/8/8/2K5/8/k3NN2 w - -", 1196, -1196},
      // Queen with the lone king on e5 (late table 36), kings three apart:
      // 1100 + 2 * (250 - 36 - 3).
      {"queen, lone king in the centre", "8/8/8/4k3/8/8/1K6/7Q w - -", 1522, -1522},
      // Black the stronger side the same way round.
      {"black rook", "K7/8/1k6/8/8/8/8/7r w - -", -1046, 1046},
  };
  for (const BareCase& c : cases) {
    EXPECT_EQ(bare(c.fen, WHITE), c.for_white) << c.what;
    EXPECT_EQ(bare(c.fen, BLACK), c.for_black) << c.what;
  }
}

TEST(BareKingScore, BishopAndKnightDriveToTheBishopsCorners) {
  // 705 - 300 + corner - kings' file and rank distance - distances from the
  // lone king to bishop and knight.
  struct Case {
    const char* what;
    const char* fen;
    int value;
  };
  const Case cases[] = {
      // Dark bishop c1, lone king a1 (99), king b3 (3), c1 (2), knight d2 (3).
      {"dark bishop, a1", "8/8/8/8/8/1K6/3N4/k1B5 w - -", 405 + 99 - 3 - 2 - 3},
      // Dark bishop, lone king h8 (99): king g6 (3), c1 (7), knight e5 (3).
      {"dark bishop, h8", "7k/8/6K1/4N3/8/8/8/2B5 w - -", 405 + 99 - 3 - 7 - 3},
      // The same pieces mirrored left to right: light bishop f1, lone king
      // h1 reads the table at a1 (99).
      {"light bishop, h1", "8/8/8/8/8/6K1/4N3/5B1k w - -", 405 + 99 - 3 - 2 - 3},
      // Light bishop with the lone king on a1 reads the table at h1 (40):
      // king b3 (3), f1 (5), knight d2 (3).
      {"light bishop, a1", "8/8/8/8/8/1K6/3N4/k4B2 w - -", 405 + 40 - 3 - 5 - 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bare(c.fen, WHITE), c.value) << c.what;
    EXPECT_EQ(bare(c.fen, BLACK), -c.value) << c.what;
  }
}

TEST(BareKingScore, PawnRaces) {
  struct Case {
    const char* what;
    const char* fen;
    Side side;
    int value;  // for the side given
  };
  const Case cases[] = {
      // Pawn e2, lone king e8, White to move: caught (its rank 7 is not below
      // 1, its distance 6 is under 7): 50 + 10, plus 8 * (4 - 3) for the
      // kings' distances to e4.
      {"caught, White to move", "4k3/8/8/8/8/8/4P3/4K3 w - -", WHITE, 68},
      {"caught, Black to move", "4k3/8/8/8/8/8/4P3/4K3 b - -", BLACK, -68},
      // The lone king on h1 is behind the pawn: 550 + 8 * (6 - 3).
      {"king behind the pawn", "8/8/8/8/8/8/4P3/4K2k w - -", WHITE, 574},
      // Pawn a2 against the king on h8, seven files away: out of reach with
      // White to move (550), caught with Black to move (60); to a4 the lone
      // king has 11 steps, White's king 7.
      {"out of reach", "7k/8/8/8/8/8/P7/4K3 w - -", WHITE, 550 + 32},
      {"in reach with the move", "7k/8/8/8/8/8/P7/4K3 b - -", BLACK, -(60 + 32)},
      // From the seventh rank the target is the promotion square e8:
      // 50 * 16 + 8 * (11 - 7).
      {"seventh rank", "8/4P3/8/8/8/8/8/k3K3 w - -", WHITE, 832},
      // Two pawns each count 120 + 10 * rank when caught: d2 and e2 each
      // 130 + 8.
      {"two pawns", "4k3/8/8/8/8/8/3PP3/4K3 w - -", WHITE, 276},
      // A Black pawn the same way round: e7 against the lone king on e1.
      {"black pawn", "4k3/4p3/8/8/8/8/8/4K3 b - -", BLACK, 68},
  };
  for (const Case& c : cases) EXPECT_EQ(bare(c.fen, c.side), c.value) << c.what;
}

TEST(BareKingScore, PawnRaceValueOfOnePawn) {
  analyse("4k3/8/8/8/8/8/4P3/4K3 w - -");
  const Square e2 = static_cast<Square>(sqr("e2"));
  const Square e1 = static_cast<Square>(sqr("e1"));
  const Square e8 = static_cast<Square>(sqr("e8"));
  EXPECT_EQ(pawn_race_score(WHITE, WHITE, BLACK, e1, e8, e2), 68);
  // Moving the White king next to the target e4 (e3) raises it by 8 * 2.
  EXPECT_EQ(pawn_race_score(WHITE, WHITE, BLACK, static_cast<Square>(sqr("e3")), e8, e2), 68 + 16);
}

}  // namespace
