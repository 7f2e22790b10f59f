// The evaluation reads the analysis it is given and nothing the engine
// keeps of its own, so that searches with contexts of their own can
// evaluate side by side.
#include <gtest/gtest.h>

#include <cstring>

#include "board/state.h"
#include "eval/analysis.h"
#include "eval/evaluate.h"
#include "tests/eval_helpers.h"

namespace {

// A middlegame with castled and uncastled kings, and an ending: their
// tables, weights and phases differ nearly everywhere.
const char* const MIDDLEGAME = "r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2QK2R w KQ - 0 10";
const char* const ENDING = "8/5pk1/6p1/3R4/5P2/6K1/r5P1/8 w - - 0 40";

struct Scores {
  int16_t total[2];
  int16_t squares[2][64];
};

Scores scores_with(const EvalContext& ctx, PhaseWeights& weights) {
  Scores s{};
  for (Side side = WHITE; side <= BLACK; ++side) {
    clear_en_prise();
    static_score(position, ctx, weights, eval_work, side, s.total[side]);
    for (int sq = 0; sq < 64; ++sq) s.squares[side][sq] = position.side_at[sq] == NEUTRAL ? 0 : position.square_score[sq];
  }
  return s;
}

void expect_same(const Scores& a, const Scores& b) {
  for (Side side = WHITE; side <= BLACK; ++side) {
    EXPECT_EQ(a.total[side], b.total[side]) << "total for " << side;
    for (int sq = 0; sq < 64; ++sq) EXPECT_EQ(a.squares[side][sq], b.squares[side][sq]) << sq;
  }
}

TEST(EvalContext, TheAnalysisAndTheEvaluationUseTheContextTheyAreGiven) {
  analyse(MIDDLEGAME);
  const Scores expected = scores_with(eval_context, phase_weights);

  // The engine's own context and weights now describe the ending.
  load_fen(ENDING);
  prepare_evaluation(position, eval_context, phase_weights);
  const EvalContext ending_context = eval_context;
  const PhaseWeights ending_weights = phase_weights;

  // The middlegame again, analysed into a context of its own (which also
  // counts the board's pieces and builds the attack maps).
  load_fen(MIDDLEGAME);
  EvalContext ctx{};
  PhaseWeights weights{};
  prepare_evaluation(position, ctx, weights);
  expect_same(scores_with(ctx, weights), expected);
  // And each piece alone, through the entry point of the displays.
  for (int sq = 0; sq < 64; ++sq) {
    if (position.side_at[sq] == NEUTRAL) continue;
    clear_en_prise();
    set_scoring_context(position, eval_work, position.side_at[sq]);
    EXPECT_EQ(piece_score(position, ctx, weights, eval_work, static_cast<Square>(sq), WHITE), expected.squares[WHITE][sq])
        << sq;
  }
  EXPECT_EQ(std::memcmp(&eval_context, &ending_context, sizeof ending_context), 0);
  EXPECT_EQ(std::memcmp(&phase_weights, &ending_weights, sizeof ending_weights), 0);
}

}  // namespace
