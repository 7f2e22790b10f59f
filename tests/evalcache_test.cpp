// The full evaluation answered from the cache must leave everything the
// search reads exactly as the evaluation itself leaves it: the score, the
// check, the pieces en prise and the pieces' scores in square_score, from
// which the positional part after the next moves is updated.
#include <gtest/gtest.h>

#include <array>

#include "board/settings.h"
#include "board/state.h"
#include "board/tables.h"
#include "eval/analysis.h"
#include "eval/evalcache.h"
#include "eval/evaluate.h"
#include "tests/test_support.h"

namespace {

struct Evaluation {
  int16_t score;
  bool checked;
  int16_t en_prise[2];
  std::array<int16_t, 64> squares;
};

Evaluation taken(bool checked) {
  const int16_t* en_prise = eval_work.en_prise_count;
  Evaluation e{eval_work.node_score, checked, {en_prise[WHITE], en_prise[BLACK]}, {}};
  for (int sq = 0; sq < 64; ++sq) e.squares[sq] = position.side_at[sq] == NEUTRAL ? 0 : position.square_score[sq];
  return e;
}

// Both maps and static_score, as a node evaluates without the cache.
Evaluation evaluated(Side side) {
  eval_work.en_prise_count[WHITE] = eval_work.en_prise_count[BLACK] = 0;
  compute_attacks(position, WHITE, eval_work.attack_map[WHITE]);
  compute_attacks(position, BLACK, eval_work.attack_map[BLACK]);
  const bool checked = eval_work.attack_map[opponent_of[side]][position.piece_squares[side][0]] > 0;
  static_score(position, eval_context, phase_weights, eval_work, side, eval_work.node_score);
  return taken(checked);
}

// evaluate_fully after what the last evaluation left is spoilt.
Evaluation evaluated_fully(Side side) {
  eval_work.node_score = -12345;
  eval_work.en_prise_count[WHITE] = eval_work.en_prise_count[BLACK] = 0;
  for (int16_t& s : position.square_score) s = 4321;
  const bool checked = evaluate_fully(position, eval_context, phase_weights, side);
  return taken(checked);
}

void expect_same(const Evaluation& got, const Evaluation& want) {
  EXPECT_EQ(got.score, want.score);
  EXPECT_EQ(got.checked, want.checked);
  EXPECT_EQ(got.en_prise[WHITE], want.en_prise[WHITE]);
  EXPECT_EQ(got.en_prise[BLACK], want.en_prise[BLACK]);
  for (int sq = 0; sq < 64; ++sq) EXPECT_EQ(got.squares[sq], want.squares[sq]) << square_name(sq);
}

// At each node: the evaluation, then evaluate_fully twice. The second is
// answered from the cache, which the attack maps show: it leaves them as
// they were spoilt.
int compare_here(Side side) {
  const Evaluation want = evaluated(side);
  expect_same(evaluated_fully(side), want);
  for (auto& map : eval_work.attack_map) map[0] = map[63] = 0x7777;
  expect_same(evaluated_fully(side), want);
  EXPECT_EQ(eval_work.attack_map[WHITE][0], 0x7777);
  EXPECT_EQ(eval_work.attack_map[BLACK][63], 0x7777);
  return 1;
}

TEST(EvalCache, AnswersAsTheEvaluationDoesAlongWalks) {
  const char* fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      // Castling, checks, pins and captures of every kind.
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "4r1k1/1b3ppp/p7/1p1Bq3/4n3/P1Q2N2/1P3PPP/3RR1K1 b - - 0 1",
      // Promotions and passed pawns.
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
  };
  for (const char* fen : fens)
    walk_from(fen, [](Side side) {
      prepare_evaluation(position, eval_context, phase_weights);
      EXPECT_GT(walk_positions(side, 2, 2, compare_here), 50);
    });
}

TEST(EvalCache, TheSameBoardWithAnotherSideToMoveOrKingHistoryIsAnotherEntry) {
  fresh_engine();
  load_fen("r3k2r/pppq1ppp/2n2n2/3pp3/4P3/2N2N2/PPPQ1PPP/R3K2R w KQkq - 0 1");
  prepare_evaluation(position, eval_context, phase_weights);
  const Evaluation white = evaluated(WHITE);
  const Evaluation black = evaluated(BLACK);
  ASSERT_NE(white.score, black.score);
  expect_same(evaluated_fully(WHITE), white);
  expect_same(evaluated_fully(BLACK), black);
  expect_same(evaluated_fully(WHITE), white);

  // A king that has moved (and come back) is scored otherwise.
  position.king_moves[WHITE] = 2;
  const Evaluation moved = evaluated(WHITE);
  ASSERT_NE(moved.score, white.score);
  expect_same(evaluated_fully(WHITE), moved);
  position.king_moves[WHITE] = 0;
  expect_same(evaluated_fully(WHITE), white);
}

// The phase weights stay while the material does. A rook given for a
// knight and two pawns keeps the material but not the phase, so the second
// position is scored with the first one's weights until the material
// changes: such a score must not be kept and handed out later, once the
// weights are the position's own.
TEST(EvalCache, KeepsNoScoreMadeWithTheWeightsOfOtherPieces) {
  const char* rook = "r2qk2r/pppppppp/8/8/8/8/PPPPPP2/R1BQK1N1 w - - 0 1";
  const char* knight_and_pawns = "r2qk2r/pppppppp/8/8/8/8/PPPPPPPP/1NBQK1N1 w - - 0 1";
  const char* other_material = "r2qk2r/ppppppp1/8/8/8/8/PPPPPPPP/1NBQK1N1 w - - 0 1";
  fresh_engine();
  load_fen(rook);
  prepare_evaluation(position, eval_context, phase_weights);
  evaluated_fully(WHITE);

  load_fen(knight_and_pawns);
  const Evaluation stale = evaluated(WHITE);
  expect_same(evaluated_fully(WHITE), stale);

  load_fen(other_material);
  evaluated_fully(WHITE);
  load_fen(knight_and_pawns);
  const Evaluation own = evaluated(WHITE);
  ASSERT_NE(own.score, stale.score);
  load_fen(other_material);
  evaluated_fully(WHITE);
  load_fen(knight_and_pawns);
  expect_same(evaluated_fully(WHITE), own);
}

TEST(EvalCache, ANewSearchForgetsTheLastOnesEntries) {
  fresh_engine();
  load_fen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
  prepare_evaluation(position, eval_context, phase_weights);
  evaluated_fully(BLACK);
  for (auto& map : eval_work.attack_map) map[0] = 0x7777;
  prepare_evaluation(position, eval_context, phase_weights);
  evaluated_fully(BLACK);
  EXPECT_NE(eval_work.attack_map[WHITE][0], 0x7777);
}

// A randomised score is not the position's own, and without hashing the
// hash words do not follow the moves.
TEST(EvalCache, NothingIsKeptWhileTheEvaluationIsRandomisedOrHashingIsOff) {
  struct Setting {
    int16_t* value;
    int16_t during;
    int16_t after;
  };
  const Setting settings[] = {{&random_range, 6, 0}, {&hash_enabled, 0, 1}};
  for (const Setting& s : settings) {
    fresh_engine();
    load_fen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    prepare_evaluation(position, eval_context, phase_weights);
    *s.value = s.during;
    evaluated_fully(BLACK);
    for (auto& map : eval_work.attack_map) map[0] = 0x7777;
    evaluated_fully(BLACK);
    *s.value = s.after;
    EXPECT_NE(eval_work.attack_map[WHITE][0], 0x7777);
  }
}

}  // namespace
