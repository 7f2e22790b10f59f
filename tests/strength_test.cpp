// The levels' choice among their candidates, and how the levels play from
// the lowest to the full strength.
#include "search/strength.h"

#include <gtest/gtest.h>

#include "search/score.h"

namespace {

TEST(LevelPlay, WeakensLessAtEveryStepUpToTheFullStrength) {
  LevelPlay below = level_play(LEVEL_ELO_MIN);
  EXPECT_TRUE(below.weakens());
  for (int elo = LEVEL_ELO_MIN + 50; elo <= LEVEL_ELO_MAX; elo += 50) {
    const LevelPlay p = level_play(elo);
    if (p.nodes != 0) {
      EXPECT_GE(p.nodes, below.nodes) << elo;
    }
    EXPECT_LE(p.candidates, below.candidates) << elo;
    EXPECT_LE(p.spread, below.spread) << elo;
    EXPECT_LE(p.worst, below.worst) << elo;
    EXPECT_LE(p.oversight, below.oversight) << elo;
    below = p;
  }
  EXPECT_FALSE(level_play(LEVEL_ELO_MAX).weakens());
  EXPECT_FALSE(level_play(LEVEL_ELO_MAX + 500).weakens());
  EXPECT_EQ(level_play(LEVEL_ELO_MIN - 500).nodes, level_play(LEVEL_ELO_MIN).nodes);
}

struct ChoiceCase {
  const char* what;
  int16_t scores[4];
  int count;
  double uniform;
  int chosen;
};

TEST(LevelChoice, ChoosesByWeightWithinTheWorstAndNeverAMateAgainst) {
  LevelPlay play;
  play.spread = 100;
  play.worst = 300;
  const int16_t mated = static_cast<int16_t>(mated_in(4));
  const int16_t mates = static_cast<int16_t>(mate_in(3));
  // Weights 1, e^-1, e^-2 sum to 1.503: the first takes [0, 0.665), the
  // second [0.665, 0.910), the third the rest.
  const ChoiceCase cases[] = {
      {"low draw is the best", {50, -50, -150, 0}, 3, 0.10, 0},
      {"middle draw is the second", {50, -50, -150, 0}, 3, 0.80, 1},
      {"high draw is the third", {50, -50, -150, 0}, 3, 0.95, 2},
      {"one candidate", {50, 0, 0, 0}, 1, 0.99, 0},
      {"beyond the worst", {50, -300, 0, 0}, 2, 0.99, 0},
      {"a mate for the engine is played", {mates, 40, 30, 0}, 3, 0.99, 0},
      {"a mate against it is avoided", {0, mated, 0, 0}, 2, 0.99, 0},
  };
  for (const ChoiceCase& c : cases)
    EXPECT_EQ(choose_candidate(c.scores, c.count, play, c.uniform), c.chosen) << c.what;

  LevelPlay strict = play;
  strict.spread = 0;
  const int16_t close[] = {10, 9, 8};
  EXPECT_EQ(choose_candidate(close, 3, strict, 0.99), 0);
}

TEST(LevelChoice, RandomNumbersSpreadOverTheUnitInterval) {
  int low = 0, high = 0;
  for (int i = 0; i < 1000; ++i) {
    const double u = level_random();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    if (u < 0.25) ++low;
    if (u >= 0.75) ++high;
  }
  EXPECT_GT(low, 150);
  EXPECT_GT(high, 150);
}

}  // namespace
