// Pawn terms of the static evaluation, each seen as the change in one
// pawn's score between two positions that differ in a single feature.
#include <gtest/gtest.h>

#include "board/state.h"
#include "eval/analysis.h"
#include "eval/evaluate.h"
#include "tests/eval_helpers.h"

namespace {

// A pawn's score beyond its table entry: the structure, weakness, passer
// and en-prise terms.
// The side to move is the FEN's unless given.
int pawn_terms_of(const char* fen, const char* square, int to_move = -1) {
  analyse(fen);
  const int sq = sqr(square);
  const int base =
      position.side_at[sq] == WHITE ? eval_context.pawn_table_white[sq] : eval_context.pawn_table_black[sq];
  return score_on(square, static_cast<Side>(to_move < 0 ? position.side_to_move : to_move)) - base;
}

struct PawnCase {
  const char* what;
  const char* with;     // the feature present
  const char* without;  // the same position without it
  const char* square;
  int change;
};

TEST(PawnStructure, OneFeatureAtATime) {
  // Phase 0 throughout, so every passed-pawn bonus scaled by the phase is 0.
  const PawnCase cases[] = {
      // A knight on d3 blocks the d2 pawn (one on f3 does not). The pawn is
      // not weak: c2 and e2 guard its stop square.
      {"blocked centre pawn d2", "rnbqkbnr/pppppppp/8/8/8/3N4/PPPPPPPP/R1BQKBNR w KQkq -",
       "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/R1BQKBNR w KQkq -", "d2", -15},
      {"blocked centre pawn e2", "rnbqkbnr/pppppppp/8/8/8/4N3/PPPPPPPP/R1BQKBNR w KQkq -",
       "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/R1BQKBNR w KQkq -", "e2", -15},
      {"blocked centre pawn d7", "r1bqkbnr/pppppppp/3n4/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -",
       "r1bqkbnr/pppppppp/5n2/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -", "d7", -15},
      {"a blocked c2 pawn is not a centre pawn",
       "rnbqkbnr/pppppppp/8/8/8/2N5/PPPPPPPP/R1BQKBNR w KQkq -",
       "rnbqkbnr/pppppppp/8/8/8/N7/PPPPPPPP/R1BQKBNR w KQkq -", "c2", 0},
      // Without c- and e-pawns the d2 pawn is isolated and weak in both;
      // the blocker adds the centre penalty and the weak pawn's blocked one.
      {"blocked isolated d2", "rnbqkbnr/pppppppp/8/8/8/3N4/PP1P1PPP/R1BQKBNR w KQkq -",
       "rnbqkbnr/pppppppp/8/8/8/5N2/PP1P1PPP/R1BQKBNR w KQkq -", "d2", -15 - 4},
      // d4 with a c-pawn on c2 (it guards neither d4 nor d5) against none.
      {"isolated d4", "rnbqkbnr/pppppppp/8/8/3P4/8/PP3PPP/RNBQKBNR w KQkq -",
       "rnbqkbnr/pppppppp/8/8/3P4/8/PPP2PPP/RNBQKBNR w KQkq -", "d4", -24},
      // b3 and b2 with a friendly pawn on a2, against b3 alone.
      {"doubled b3", "rnbqkbnr/pppppppp/8/8/8/1P6/PP1PPPPP/RNBQKBNR w KQkq -",
       "rnbqkbnr/pppppppp/8/8/8/1P6/P2PPPPP/RNBQKBNR w KQkq -", "b3", -14},
      // a3 and a2 with nothing on the b-file: isolated either way, and the
      // second pawn on the file adds nothing.
      {"isolated doubled a3", "rnbqkbnr/pppppppp/8/8/8/P7/P2PPPPP/RNBQKBNR w KQkq -",
       "rnbqkbnr/pppppppp/8/8/8/P7/3PPPPP/RNBQKBNR w KQkq -", "a3", 0},
      // d4 guarded by c3 is not weak; with the c-pawn on c2 it is.
      {"weak d4", "rnbqkbnr/pppppppp/8/8/3P4/8/PPP2PPP/RNBQKBNR w KQkq -",
       "rnbqkbnr/pppppppp/8/8/3P4/2P5/PP3PPP/RNBQKBNR w KQkq -", "d4", -6},
      // The same weak pawn with no Black pawn on its file (a knight on d6
      // keeps the Black queen from reaching d4 down the opened file).
      {"weak d4 on an open file", "r1bqkbnr/ppp1pppp/3n4/8/3P4/8/PPP2PPP/RNBQKBNR w KQkq -",
       "r1bqkbnr/pppppppp/3n4/8/3P4/8/PPP2PPP/RNBQKBNR w KQkq -", "d4", -4},
      // ... and with a White knight in front of it.
      {"weak d4 blocked", "rnbqkbnr/pppppppp/8/3N4/3P4/8/PPP2PPP/R1BQKBNR w KQkq -",
       "rnbqkbnr/pppppppp/8/8/3P4/8/PPP2PPP/RNBQKBNR w KQkq -", "d4", -4},
  };
  for (const PawnCase& c : cases) {
    const int with = pawn_terms_of(c.with, c.square);
    const int without = pawn_terms_of(c.without, c.square);
    EXPECT_EQ(with - without, c.change) << c.what;
  }
}

TEST(PawnStructure, DoubledPawnsEachTakeThePenalty) {
  // Both b-pawns: the rear one too (a2 guards its stop square b3).
  EXPECT_EQ(pawn_terms_of("rnbqkbnr/pppppppp/8/8/8/1P6/PP1PPPPP/RNBQKBNR w KQkq -", "b2"), -14);
  EXPECT_EQ(pawn_terms_of("rnbqkbnr/pppppppp/8/8/8/1P6/PP1PPPPP/RNBQKBNR w KQkq -", "b3"), -14);
  // The isolated pair: only the a-file penalty and, being weak with no
  // attacker, weak_pawn_penalty[0].
  EXPECT_EQ(pawn_terms_of("rnbqkbnr/pppppppp/8/8/8/P7/P2PPPPP/RNBQKBNR w KQkq -", "a3"), -12 - 6);
  // The blocked isolated d2 pawn takes both the centre and the d-file
  // penalty, besides being weak and blocked.
  EXPECT_EQ(pawn_terms_of("rnbqkbnr/pppppppp/8/8/8/3N4/PP1P1PPP/R1BQKBNR w KQkq -", "d2"),
            -15 - 24 - 6 - 4);
}

TEST(PawnStructure, WeakPawnAttackersBeyondTheTableUseItsLastEntry) {
  // An isolated d4 pawn attacked by eight Black knights, then by seven: both
  // counts read the last entry (-28), and both pawns are en prise.
  const char* eight = "7k/8/2n1n3/1n3n2/3P4/1n3n2/2n1n3/K7 w - -";
  const char* seven = "7k/8/2n1n3/1n6/3P4/1n3n2/2n1n3/K7 w - -";
  analyse(eight);
  ASSERT_EQ(attacker_count(eval_work.attack_map[BLACK][sqr("d4")]), 8);
  const int with_eight = pawn_terms_of(eight, "d4");
  const int with_seven = pawn_terms_of(seven, "d4");
  EXPECT_EQ(with_eight, with_seven);
}

TEST(PassedPawns, FreeContestedShadowedUnstoppable) {
  // Phase 10: White pawn a6 (sixth rank), the Black king far on h8, a Black
  // rook on d4 that attacks nothing on the a-file.
  const char* free_pawn = "7k/8/P7/8/3r4/8/8/7K w - -";
  const int free_terms = pawn_terms_of(free_pawn, "a6");
  ASSERT_EQ(phase_weights.game_phase, 10);
  // Isolated, weak on an open file, plus passer_free[5] = 180.
  EXPECT_EQ(free_terms, -12 - 6 - 4 + 180);

  // The Black king inside the pawn's square (c6: on the sixth rank, two
  // files away): passer_contested[5] = 90 instead.
  EXPECT_EQ(pawn_terms_of("8/8/P1k5/8/3r4/8/8/7K w - -", "a6") - free_terms, 90 - 180);
  // A Black knight on c8 guards a7 on the pawn's path: contested as well.
  EXPECT_EQ(pawn_terms_of("2n4k/8/P7/8/3r4/8/8/7K w - -", "a6") - free_terms, 90 - 180);
  // No Black piece left: passer_unstoppable[5] = 360, not scaled.
  EXPECT_EQ(pawn_terms_of("7k/8/P7/8/8/8/8/7K w - -", "a6") - free_terms, 360 - 180);

  // A pawn on a5 whose path a6 a Black pawn on b7 guards gets
  // passer_shadowed[4] = 20; with the Black pawn on c7 instead the path is
  // free: passer_free[4] = 100.
  EXPECT_EQ(pawn_terms_of("7k/1p6/8/P7/3r4/8/8/7K w - -", "a5") -
                pawn_terms_of("7k/2p5/8/P7/3r4/8/8/7K w - -", "a5"),
            20 - 100);
}

TEST(PassedPawns, TheSideToMoveWidensTheSquare) {
  // The Black king on d6 is three files from a6: outside the square with
  // White to move, inside it with Black to move (one tempo less).
  analyse("8/8/P2k4/8/3r4/8/8/7K w - -");
  EXPECT_EQ(score_on("a6", BLACK) - score_on("a6", WHITE), 90 - 180);
}

TEST(PassedPawns, OnlyTheUnstoppableBonusCountsAtPhaseZero) {
  // Six White queens keep the phase at 0. Against a bare Black king the a6
  // pawn gets passer_unstoppable[5] = 360; once Black has a knight it would
  // get passer_free[5] scaled by phase 0, that is nothing.
  const char* bare = "7k/8/P7/8/8/8/8/KQQQQQQ1 w - -";
  const char* knight = "7k/8/P6n/8/8/8/8/KQQQQQQ1 w - -";
  const int unstoppable = pawn_terms_of(bare, "a6");
  ASSERT_EQ(phase_weights.game_phase, 0);
  const int scaled = pawn_terms_of(knight, "a6");
  ASSERT_EQ(phase_weights.game_phase, 0);
  EXPECT_EQ(unstoppable - scaled, 360);
}

}  // namespace
