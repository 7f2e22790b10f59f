// Scoring of endings against a bare king.
#include <gtest/gtest.h>

#include "board/state.h"
#include "eval/analysis.h"
#include "eval/bareking.h"
#include "eval/evaluate.h"
#include "tests/eval_helpers.h"

namespace {

int bare(const char* fen, Side side) {
  analyse(fen);
  eval_work.node_score = 12345;
  bare_king_score(position, phase_weights, side);
  return eval_work.node_score;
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

TEST(BareKingScore, BishopAndKnightScore) {
  // 705 - 300 + corner - 12 per file and rank between the kings - 4 per
  // king step from the lone king to the knight - 2 to the bishop.
  struct Case {
    const char* what;
    const char* fen;
    int value;
  };
  const Case cases[] = {
      // Dark bishop c1, lone king a1 (340), king b3 (3), knight d2 (3), c1 (2).
      {"dark bishop, a1", "8/8/8/8/8/1K6/3N4/k1B5 w - -", 405 + 340 - 36 - 12 - 4},
      // Dark bishop, lone king h8 (340): king g6 (3), knight e5 (3), c1 (7).
      {"dark bishop, h8", "7k/8/6K1/4N3/8/8/8/2B5 w - -", 405 + 340 - 36 - 12 - 14},
      // The same pieces mirrored left to right: light bishop f1, lone king
      // h1 reads the table at a1.
      {"light bishop, h1", "8/8/8/8/8/6K1/4N3/5B1k w - -", 405 + 340 - 36 - 12 - 4},
      // Light bishop with the lone king on a1 reads the table at h1 (60):
      // king b3 (3), knight d2 (3), f1 (5).
      {"light bishop, a1", "8/8/8/8/8/1K6/3N4/k4B2 w - -", 405 + 60 - 36 - 12 - 10},
      // Black the stronger side: dark bishop f8, lone king a1 (340), king
      // c2 (3), knight b4 (3), f8 (7).
      {"black, dark bishop, a1", "5b2/8/8/8/1n6/8/2k5/K7 w - -", -(405 + 340 - 36 - 12 - 14)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bare(c.fen, WHITE), c.value) << c.what;
    EXPECT_EQ(bare(c.fen, BLACK), -c.value) << c.what;
  }
}

// The score with the lone king moved to `lk`, the other pieces as in fen.
int with_lone_king_on(const char* fen, const char* lk) {
  analyse(fen);
  set_phase_weights(position, phase_weights);
  const Side w = position.material[WHITE] > position.material[BLACK] ? WHITE : BLACK;
  return bishop_knight_score(position, phase_weights, w, position.piece_squares[w][0], static_cast<Square>(sqr(lk)));
}

TEST(BareKingScore, BestCornersAreTheBishopsColour) {
  struct Case {
    const char* what;
    const char* fen;  // strong king, bishop and knight central
    const char* mating[2];
    const char* other[2];
  };
  const Case cases[] = {
      {"dark bishop", "8/8/8/3NB3/3K4/8/8/7k w - -", {"a1", "h8"}, {"h1", "a8"}},
      {"light bishop", "8/8/8/3BN3/4K3/8/8/k7 w - -", {"h1", "a8"}, {"a1", "h8"}},
  };
  for (const Case& c : cases) {
    // Over all free squares, the best for the strong side is a mating corner.
    int best = -32768;
    std::string best_square;
    for (int sq = 0; sq < 64; ++sq) {
      const std::string name = square_name(sq);
      analyse(c.fen);
      if (position.piece_at[sq] != NO_PIECE && position.side_at[sq] == WHITE) continue;
      const int v = with_lone_king_on(c.fen, name.c_str());
      if (v > best) {
        best = v;
        best_square = name;
      }
    }
    EXPECT_TRUE(best_square == c.mating[0] || best_square == c.mating[1])
        << c.what << ": " << best_square;
    for (const char* m : c.mating)
      for (const char* o : c.other)
        EXPECT_GT(with_lone_king_on(c.fen, m), with_lone_king_on(c.fen, o))
            << c.what << " " << m << " " << o;
  }
}

TEST(BareKingScore, BishopAndKnightTableLeadsToTheMatingCorners) {
  // From every square a king step that raises the table exists until the
  // lone king stands on a1 or h8: the highest neighbour leads there.
  const int a1 = sqr("a1"), h8 = sqr("h8");
  for (int start = 0; start < 64; ++start) {
    int sq = start;
    for (int steps = 0; sq != a1 && sq != h8; ++steps) {
      ASSERT_LT(steps, 14) << "from square " << start;
      int next = sq;
      for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
          const int f = sq % 8 + df, r = sq / 8 + dr;
          if (f < 0 || f > 7 || r < 0 || r > 7) continue;
          if (bn_corner_table[r * 8 + f] > bn_corner_table[next]) next = r * 8 + f;
        }
      ASSERT_NE(next, sq) << "stuck on square " << sq << " from " << start;
      sq = next;
    }
  }
  // Along every edge out of a light corner each step scores more.
  const int edges[4][8] = {{56, 57, 58, 59, 60, 61, 62, 63},  // a8 to h8
                           {56, 48, 40, 32, 24, 16, 8, 0},    // a8 to a1
                           {7, 6, 5, 4, 3, 2, 1, 0},          // h1 to a1
                           {7, 15, 23, 31, 39, 47, 55, 63}};  // h1 to h8
  for (const auto& edge : edges)
    for (int i = 1; i < 8; ++i) EXPECT_GT(bn_corner_table[edge[i]], bn_corner_table[edge[i - 1]]);
  // An edge scores more than the squares inside next to it, so that the
  // lone king is driven out of the centre first.
  EXPECT_GT(bn_corner_table[sqr("a8")], bn_corner_table[sqr("d5")]);
  EXPECT_GT(bn_corner_table[sqr("h1")], bn_corner_table[sqr("e4")]);
}

TEST(BareKingScore, BishopAndKnightComeCloseToTheLoneKing) {
  // Each step nearer of the strong king, then of the knight, then of the
  // bishop raises the score; the king counts most.
  const int far = bare("7k/8/8/8/8/8/8/KNB5 w - -", WHITE);
  EXPECT_EQ(bare("7k/8/8/8/8/8/8/1NB2K2 w - -", WHITE) - far, 12 * 5);  // a1 to f1
  EXPECT_EQ(bare("7k/8/8/8/5N2/8/8/K1B5 w - -", WHITE) - far, 4 * 3);   // b1 to f4
  EXPECT_EQ(bare("7k/8/8/8/8/4B3/8/KN6 w - -", WHITE) - far, 2 * 2);    // c1 to e3
}

TEST(BareKingScore, BishopColourIsReadFromTheBishop) {
  // The analysis keeps the colour of the last bishop it saw on the board,
  // which may be one the lone king's side had: the score looks at the
  // bishop itself.
  const char* fen = "8/8/8/8/8/1K6/3N4/k1B5 w - -";
  const int v = bare(fen, WHITE);
  eval_context.bishop_colour = static_cast<int16_t>(7 - eval_context.bishop_colour);
  eval_work.node_score = 12345;
  bare_king_score(position, phase_weights, WHITE);
  EXPECT_EQ(eval_work.node_score, v);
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
  EXPECT_EQ(pawn_race_score(position, WHITE, WHITE, BLACK, e1, e8, e2), 68);
  // Moving the White king next to the target e4 (e3) raises it by 8 * 2.
  EXPECT_EQ(pawn_race_score(position, WHITE, WHITE, BLACK, static_cast<Square>(sqr("e3")), e8, e2), 68 + 16);
}

}  // namespace
