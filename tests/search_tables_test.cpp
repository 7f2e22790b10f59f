// Transposition table rules, history and killer updates, the repetition
// count and the time targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "board/state.h"
#include "search/alphabeta.h"
#include "search/clock.h"
#include "search/select.h"
#include "search/tt.h"
#include "tests/test_support.h"

namespace {

TTEntry& slot_for(Side side) { return tt_slot(side); }

// An entry of the table's current generation, as a store writes it.
TTEntry entry(uint32_t lock, PackedMove move, uint16_t flags, int16_t score, int16_t depth) {
  return TTEntry{lock, move, flags, score, depth, tt_generation};
}

// e2e4 for White: its origin holds a White piece in the initial position.
constexpr PackedMove kE2E4 = pack_move(12, 28);

struct ProbeCase {
  uint16_t flags;
  int16_t entry_score, entry_depth, depth, alpha, beta;
  int16_t want_alpha, want_beta;
  bool want_cut;
};

TEST(TranspositionTable, ProbeUsesTheBoundOnlyWhenDeepEnough) {
  const ProbeCase cases[] = {
      // Exact: cuts outside the window, changes nothing inside it.
      {TT_EXACT, 50, 3, 3, -10, 40, 40, 40, true},
      {TT_EXACT, -20, 3, 3, -10, 40, -10, -10, true},
      {TT_EXACT, 10, 3, 3, -10, 40, -10, 40, false},
      // Upper bound: only a score at or below alpha cuts.
      {TT_UPPER, -10, 4, 3, -10, 40, -10, -10, true},
      {TT_UPPER, 60, 4, 3, -10, 40, -10, 40, false},
      // Lower bound: only a score at or above beta cuts.
      {TT_LOWER, 40, 3, 2, -10, 40, 40, 40, true},
      {TT_LOWER, -50, 3, 2, -10, 40, -10, 40, false},
      // Too shallow: the bound is not used.
      {TT_EXACT, 500, 2, 3, -10, 40, -10, 40, false},
      {TT_LOWER, 500, 2, 3, -10, 40, -10, 40, false},
  };
  for (const ProbeCase& c : cases) {
    fresh_engine();
    clear_tt();
    TTEntry& e = slot_for(WHITE);
    e = entry(position_lock, kE2E4, c.flags, c.entry_score, c.entry_depth);
    int16_t alpha = c.alpha, beta = c.beta, s = 7;
    PackedMove pv[MAX_PLY] = {};
    hash_move = 0;
    tt_hits = 0;
    const bool cut = probe_tt(WHITE, 3, c.depth, &alpha, &beta, &s, pv);
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << " score " << c.entry_score
                                    << " entry depth " << c.entry_depth << " depth " << c.depth);
    EXPECT_EQ(cut, c.want_cut);
    EXPECT_EQ(alpha, c.want_alpha);
    EXPECT_EQ(beta, c.want_beta);
    // Every hit hands over its score, its move and a one-move line.
    EXPECT_EQ(s, c.entry_score);
    EXPECT_EQ(hash_move, kE2E4);
    EXPECT_EQ(pv[3], kE2E4);
    EXPECT_EQ(pv[4], 0);
    EXPECT_EQ(tt_hits, 1);
  }
}

TEST(TranspositionTable, MissesAndLockCollisions) {
  fresh_engine();
  clear_tt();
  // A different lock is no hit at all.
  slot_for(WHITE) = entry(position_lock ^ 1u, kE2E4, TT_EXACT, 500, 9);
  int16_t alpha = -10, beta = 40, s = 7;
  PackedMove pv[MAX_PLY] = {};
  pv[3] = 99;
  hash_move = 0;
  EXPECT_FALSE(probe_tt(WHITE, 3, 1, &alpha, &beta, &s, pv));
  EXPECT_EQ(alpha, -10);
  EXPECT_EQ(beta, 40);
  EXPECT_EQ(s, 7);
  EXPECT_EQ(hash_move, 0);
  EXPECT_EQ(pv[3], 99);

  // The matching lock with a move whose origin holds no piece of the side
  // to move narrows the window but never ends the node.
  const PackedMove e7e5 = pack_move(52, 36);
  slot_for(WHITE) = entry(position_lock, e7e5, TT_EXACT, 500, 9);
  EXPECT_FALSE(probe_tt(WHITE, 3, 1, &alpha, &beta, &s, pv));
  EXPECT_EQ(alpha, 40);
  EXPECT_EQ(beta, 40);

  // Each side has its own half of the table.
  clear_tt();
  slot_for(BLACK) = entry(position_lock, e7e5, TT_EXACT, 500, 9);
  alpha = -10;
  beta = 40;
  EXPECT_FALSE(probe_tt(WHITE, 3, 1, &alpha, &beta, &s, pv));
  EXPECT_TRUE(probe_tt(BLACK, 3, 1, &alpha, &beta, &s, pv));
}

TEST(TranspositionTable, StoreAlwaysReplacesAndSetsTheBound) {
  fresh_engine();
  clear_tt();
  struct {
    int16_t best, orig_alpha, beta;
    uint16_t flags;
  } const cases[] = {
      {-10, -10, 40, TT_UPPER}, {-30, -10, 40, TT_UPPER}, {-9, -10, 40, TT_EXACT},
      {39, -10, 40, TT_EXACT},  {40, -10, 40, TT_LOWER},  {90, -10, 40, TT_LOWER},
  };
  int depth = 1;
  for (const auto& c : cases) {
    store_tt(WHITE, depth, c.best, kE2E4, c.orig_alpha, c.beta);
    const TTEntry& e = slot_for(WHITE);
    EXPECT_EQ(e.lock, position_lock);
    EXPECT_EQ(e.flags, c.flags) << c.best;
    EXPECT_EQ(e.score, c.best);
    // The newest result wins even over a deeper one.
    EXPECT_EQ(e.depth, depth);
    EXPECT_EQ(e.move, kE2E4);
    depth = 8 - depth;
  }
}

TEST(TranspositionTable, ClearingIsSkippedWhileHashingIsOff) {
  fresh_engine();
  clear_tt();
  // A score above the window: a hit ends the node.
  slot_for(WHITE) = entry(position_lock, kE2E4, TT_EXACT, 50, 3);
  int16_t alpha = -10, beta = 40, s = 7;
  PackedMove pv[MAX_PLY] = {};
  hash_enabled = 0;
  clear_tt();
  EXPECT_TRUE(probe_tt(WHITE, 3, 3, &alpha, &beta, &s, pv));
  hash_enabled = 1;
  clear_tt();
  alpha = -10, beta = 40, s = 7;
  EXPECT_FALSE(probe_tt(WHITE, 3, 3, &alpha, &beta, &s, pv));
  EXPECT_EQ(s, 7);
  // A store after the clear is found again.
  store_tt(WHITE, 3, 50, kE2E4, -10, 40);
  EXPECT_TRUE(probe_tt(WHITE, 3, 3, &alpha, &beta, &s, pv));
}

TEST(TranspositionTable, AnEntryIsNotFoundAgainWhenItsGenerationComesRound) {
  fresh_engine();
  clear_tt();
  const uint16_t written = tt_generation;
  store_tt(WHITE, 3, 50, kE2E4, -10, 40);
  // 65536 clears bring the generation back to the entry's own; on the way
  // the generations start again from 0, and that clear empties every entry.
  for (int i = 0; i < 65536; ++i) clear_tt();
  ASSERT_EQ(tt_generation, written);
  int16_t alpha = -10, beta = 40, s = 7;
  PackedMove pv[MAX_PLY] = {};
  EXPECT_FALSE(probe_tt(WHITE, 3, 3, &alpha, &beta, &s, pv));
  EXPECT_EQ(s, 7);
}

TEST(HistoryAndKillers, HistoryGrowsByTwiceTheDepthUntilCapped) {
  fresh_engine();
  std::fill(std::begin(history), std::end(history), 0);
  const PackedMove m = pack_move(6, 21);  // g1f3
  const int white_idx = 6 * 64 + 21;
  update_history_and_killers(WHITE, 3, 5, 0, 100, m);
  EXPECT_EQ(history[white_idx], 10);
  EXPECT_EQ(history[white_idx + 4096], 0);  // Black's half is separate
  update_history_and_killers(BLACK, 3, 2, 0, 100, m);
  EXPECT_EQ(history[white_idx + 4096], 4);
  for (int i = 0; i < 14; ++i) update_history_and_killers(WHITE, 3, 5, 0, 100, m);
  EXPECT_EQ(history[white_idx], 150);
  update_history_and_killers(WHITE, 3, 5, 0, 100, m);
  EXPECT_EQ(history[white_idx], 150);  // stops growing at 150
  history[white_idx] = 149;
  update_history_and_killers(WHITE, 3, 60, 0, 100, m);
  EXPECT_EQ(history[white_idx], 255);  // a deep extended node cannot wrap the byte
}

TEST(HistoryAndKillers, KillerSlotsAndTheRecaptureRule) {
  fresh_engine();
  for (int i = 0; i < MAX_PLY; ++i) killer1[i] = killer2[i] = killer3[i] = pv_hint[i] = 0;
  last_game_index = 0;
  game_record[0].move = pack_move(12, 28);  // the move that led here went to e4
  const PackedMove a = pack_move(6, 21), b = pack_move(1, 18), c = pack_move(3, 39);

  update_history_and_killers(WHITE, 4, 2, 120, 100, a);  // above beta
  EXPECT_EQ(killer1[4], a);
  EXPECT_EQ(killer2[4], 0);
  update_history_and_killers(WHITE, 4, 2, 120, 100, b);
  EXPECT_EQ(killer1[4], b);
  EXPECT_EQ(killer2[4], a);
  update_history_and_killers(WHITE, 4, 2, 120, 100, b);  // the same killer again
  EXPECT_EQ(killer1[4], b);
  EXPECT_EQ(killer2[4], a);
  update_history_and_killers(WHITE, 4, 2, 100, 100, c);  // not above beta
  EXPECT_EQ(killer3[4], c);
  EXPECT_EQ(killer1[4], b);
  EXPECT_EQ(pv_hint[4], 0);

  // A recapture on e4 leaves the killers alone; the hint is still set.
  const PackedMove recapture = pack_move(21, 28);
  update_history_and_killers(WHITE, 4, 2, 9500, 100, recapture);
  EXPECT_EQ(killer1[4], b);
  EXPECT_EQ(killer2[4], a);
  EXPECT_EQ(killer3[4], c);
  EXPECT_EQ(pv_hint[4], recapture);
  update_history_and_killers(WHITE, 4, 2, 50, 100, recapture);
  EXPECT_EQ(killer3[4], c);
  EXPECT_EQ(pv_hint[4], 0);
}

// Knight moves out and back: g1f3 g8f6 f3g1 f6g8, repeated.
void fill_knight_shuffle(int count) {
  const PackedMove cycle[4] = {pack_move(6, 21), pack_move(62, 45), pack_move(21, 6),
                               pack_move(45, 62)};
  for (int i = 0; i < count; ++i) game_record[i].move = cycle[i % 4];
  last_game_index = static_cast<int16_t>(count - 1);
}

TEST(Repetition, CountsEarlierPositionsWithTheSameOccupancy) {
  fresh_engine();
  struct {
    int moves, last_irreversible, want;
  } const cases[] = {
      {8, -1, 2},  // the start position twice before
      {4, -1, 1},
      {7, -1, 1},  // knights out: the position after move 3 once before
      {8, 0, 1},   // the first move is not scanned
      {8, 3, 1},
      {8, 4, 0},
      {3, -1, 0},
  };
  for (const auto& c : cases) {
    fill_knight_shuffle(c.moves);
    last_irreversible = static_cast<int16_t>(c.last_irreversible);
    EXPECT_EQ(repetition_count(), c.want) << c.moves << " moves after " << c.last_irreversible;
  }
  // Moves that never cancel out find nothing, however many there are.
  for (int i = 0; i < 200; ++i) game_record[i].move = pack_move(0, 63);
  last_game_index = 199;
  last_irreversible = -1;
  EXPECT_EQ(repetition_count(), 0);
}

struct TargetCase {
  int16_t mode;
  int32_t response;
  int32_t clock;
  int16_t moves_left, control_moves, overhead;
  int search_mode;
  int32_t want;
};

TEST(TimeTarget, ModesAndEdgeCases) {
  const TargetCase cases[] = {
      {0, 5, 0, 0, 0, 0, 1, 5},
      {0, 0, 0, 0, 0, 0, 1, 1},        // raised to one second
      {1, 0, 300, 40, 40, 0, 1, 8},    // 300 / 43 = 6, 6 + 40 * 6 / 81 = 8
      {1, 0, 300, 40, 40, 2, 1, 5},    // overhead: 4 + 40 * 4 / 81
      {1, 0, 300, -3, 40, 0, 1, 289},  // the count ran out: divisor 1, 300 - 3 * 300 / 81
      {1, 0, 300, -9, 40, 0, 1, 267},
      {1, 0, -50, 10, 40, 0, 1, 1},  // an overdrawn clock still thinks a second
      {2, 0, 300, 0, 0, 0, 1, 10},
      {2, 0, 300, 0, 0, 0, 2, 999},  // pondering
      {0, 2000000000, 0, 0, 0, 0, 1, TIME_TARGET_MAX},
  };
  for (const TargetCase& c : cases) {
    iteration_depth = 0;
    time_control_mode = c.mode;
    response_time = c.response;
    clock_left[WHITE] = c.clock;
    moves_left[WHITE] = c.moves_left;
    control_moves = c.control_moves;
    move_overhead = c.overhead;
    bonus_time = 77;
    compute_time_target(WHITE, c.search_mode);
    EXPECT_EQ(time_target, c.want) << "mode " << c.mode << " clock " << c.clock << " moves left "
                                   << c.moves_left;
    EXPECT_EQ(bonus_time, 0);
  }
  move_overhead = 0;
}

TEST(TimeTarget, ContinuedPonderSearchIsChargedItsCredit) {
  time_control_mode = 0;
  response_time = 5;
  ponder_credit = 7;
  score_average = 0;
  score_margin = 20;
  iteration_depth = 3;
  move_list[0].score = 10;  // not below the average less the margin
  compute_time_target(WHITE, 1);
  EXPECT_EQ(time_target, -2);  // no lower limit then
  move_list[0].score = -30;
  compute_time_target(WHITE, 1);
  EXPECT_EQ(time_target, 5);
  iteration_depth = 0;
  ponder_credit = 0;
}

TEST(TimeTarget, RootAndIterationRules) {
  time_target = 9;
  score_average = 0;
  score_margin = 20;
  struct {
    int16_t best, alpha, entry;
    int32_t want;
  } const root_cases[] = {
      {-50, -40, 0, 90},   // every move so far failed low
      {0, -40, -100, -3},  // beat the next move's old score by more than four margins
      {0, -40, -80, 0},    {-20, -90, 0, 9}, {-60, -90, 0, 27}, {-180, -190, 0, 45},
  };
  for (const auto& c : root_cases) {
    root_time_rule(c.best, c.alpha, c.entry);
    EXPECT_EQ(bonus_time, c.want) << c.best << " " << c.alpha << " " << c.entry;
  }
  struct {
    int16_t root, second;
    int32_t want;
  } const end_cases[] = {
      {300, 49, 0}, {300, 50, 9}, {-30, -400, 9}, {-59, -400, 9}, {-60, -400, 27}, {0, NO_SCORE, 0},
  };
  for (const auto& c : end_cases) {
    end_of_iteration_time_rules(c.root, c.second);
    EXPECT_EQ(bonus_time, c.want) << c.root << " " << c.second;
  }
  stop_search = 0;
  elapsed = 5;
  bonus_time = 2;
  elapsed_stop_rule();  // 20 > 18 + 2 is false
  EXPECT_EQ(stop_search, 0);
  bonus_time = 1;
  elapsed_stop_rule();
  EXPECT_EQ(stop_search, 1);
  stop_search = 0;
  elapsed = 0;
}

}  // namespace
