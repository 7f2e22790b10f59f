// Transposition table rules, history and killer updates, the repetition
// count and the time targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "board/history.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/ordering.h"
#include "board/settings.h"
#include "board/state.h"
#include "board/tables.h"
#include "frontend/commands.h"
#include "frontend/game.h"
#include "search/alphabeta.h"
#include "search/clock.h"
#include "search/select.h"
#include "search/thread.h"
#include "search/tt.h"
#include "tests/test_support.h"

namespace {

TTSlot& slot_for(Side side) { return tt_slot(position, side); }

// An entry of the table's current generation, as a store writes it.
TTEntry entry(uint32_t lock, PackedMove move, uint16_t flags, int16_t score, int16_t depth) {
  return TTEntry{lock, move, flags, score, depth, current_tt_generation()};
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
    slot_for(WHITE).store(entry(position.position_lock, kE2E4, c.flags, c.entry_score, c.entry_depth));
    int16_t alpha = c.alpha, beta = c.beta, s = 7;
    PackedMove pv[MAX_PLY] = {};
    ordering.hash_move = 0;
    search_thread.tt_hits = 0;
    const bool cut = probe_tt(position, search_thread, WHITE, 3, c.depth, &alpha, &beta, &s, pv);
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << " score " << c.entry_score
                                    << " entry depth " << c.entry_depth << " depth " << c.depth);
    EXPECT_EQ(cut, c.want_cut);
    EXPECT_EQ(alpha, c.want_alpha);
    EXPECT_EQ(beta, c.want_beta);
    // Every hit hands over its score, its move and a one-move line.
    EXPECT_EQ(s, c.entry_score);
    EXPECT_EQ(ordering.hash_move, kE2E4);
    EXPECT_EQ(pv[3], kE2E4);
    EXPECT_EQ(pv[4], 0);
    EXPECT_EQ(search_thread.tt_hits, 1);
  }
}

TEST(TranspositionTable, MissesAndLockCollisions) {
  fresh_engine();
  clear_tt();
  // A different lock is no hit at all.
  slot_for(WHITE).store(entry(position.position_lock ^ 1u, kE2E4, TT_EXACT, 500, 9));
  int16_t alpha = -10, beta = 40, s = 7;
  PackedMove pv[MAX_PLY] = {};
  pv[3] = 99;
  ordering.hash_move = 0;
  EXPECT_FALSE(probe_tt(position, search_thread, WHITE, 3, 1, &alpha, &beta, &s, pv));
  EXPECT_EQ(alpha, -10);
  EXPECT_EQ(beta, 40);
  EXPECT_EQ(s, 7);
  EXPECT_EQ(ordering.hash_move, 0);
  EXPECT_EQ(pv[3], 99);

  // The matching lock with a move whose origin holds no piece of the side
  // to move narrows the window but never ends the node.
  const PackedMove e7e5 = pack_move(52, 36);
  slot_for(WHITE).store(entry(position.position_lock, e7e5, TT_EXACT, 500, 9));
  EXPECT_FALSE(probe_tt(position, search_thread, WHITE, 3, 1, &alpha, &beta, &s, pv));
  EXPECT_EQ(alpha, 40);
  EXPECT_EQ(beta, 40);

  // Each side has its own half of the table.
  clear_tt();
  slot_for(BLACK).store(entry(position.position_lock, e7e5, TT_EXACT, 500, 9));
  alpha = -10;
  beta = 40;
  EXPECT_FALSE(probe_tt(position, search_thread, WHITE, 3, 1, &alpha, &beta, &s, pv));
  EXPECT_TRUE(probe_tt(position, search_thread, BLACK, 3, 1, &alpha, &beta, &s, pv));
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
    store_tt(position, WHITE, depth, c.best, kE2E4, c.orig_alpha, c.beta);
    const TTEntry e = slot_for(WHITE).load();
    EXPECT_EQ(e.lock, position.position_lock);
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
  slot_for(WHITE).store(entry(position.position_lock, kE2E4, TT_EXACT, 50, 3));
  int16_t alpha = -10, beta = 40, s = 7;
  PackedMove pv[MAX_PLY] = {};
  hash_enabled = 0;
  clear_tt();
  EXPECT_TRUE(probe_tt(position, search_thread, WHITE, 3, 3, &alpha, &beta, &s, pv));
  hash_enabled = 1;
  clear_tt();
  alpha = -10, beta = 40, s = 7;
  EXPECT_FALSE(probe_tt(position, search_thread, WHITE, 3, 3, &alpha, &beta, &s, pv));
  EXPECT_EQ(s, 7);
  // A store after the clear is found again.
  store_tt(position, WHITE, 3, 50, kE2E4, -10, 40);
  EXPECT_TRUE(probe_tt(position, search_thread, WHITE, 3, 3, &alpha, &beta, &s, pv));
}

TEST(TranspositionTable, AnEntryIsNotFoundAgainWhenItsGenerationComesRound) {
  fresh_engine();
  clear_tt();
  const uint16_t written = tt_generation;
  store_tt(position, WHITE, 3, 50, kE2E4, -10, 40);
  // 65536 clears bring the generation back to the entry's own; on the way
  // the generations start again from 0, and that clear empties every entry.
  for (int i = 0; i < 65536; ++i) clear_tt();
  ASSERT_EQ(tt_generation, written);
  int16_t alpha = -10, beta = 40, s = 7;
  PackedMove pv[MAX_PLY] = {};
  EXPECT_FALSE(probe_tt(position, search_thread, WHITE, 3, 3, &alpha, &beta, &s, pv));
  EXPECT_EQ(s, 7);
}

TEST(HistoryAndKillers, HistoryGrowsByTwiceTheDepthUntilCapped) {
  fresh_engine();
  std::fill(std::begin(ordering.history), std::end(ordering.history), 0);
  const PackedMove m = pack_move(6, 21);  // g1f3
  const int white_idx = 6 * 64 + 21;
  update_history_and_killers(position, WHITE, 3, 5, 0, 100, m);
  EXPECT_EQ(ordering.history[white_idx], 10);
  EXPECT_EQ(ordering.history[white_idx + 4096], 0);  // Black's half is separate
  update_history_and_killers(position, BLACK, 3, 2, 0, 100, m);
  EXPECT_EQ(ordering.history[white_idx + 4096], 4);
  for (int i = 0; i < 14; ++i) update_history_and_killers(position, WHITE, 3, 5, 0, 100, m);
  EXPECT_EQ(ordering.history[white_idx], 150);
  update_history_and_killers(position, WHITE, 3, 5, 0, 100, m);
  EXPECT_EQ(ordering.history[white_idx], 150);  // stops growing at 150
  ordering.history[white_idx] = 149;
  update_history_and_killers(position, WHITE, 3, 60, 0, 100, m);
  EXPECT_EQ(ordering.history[white_idx], 255);  // a deep extended node cannot wrap the byte
}

TEST(HistoryAndKillers, KillerSlotsAndTheRecaptureRule) {
  fresh_engine();
  for (int i = 0; i < MAX_PLY; ++i)
    ordering.killer1[i] = ordering.killer2[i] = ordering.killer3[i] = ordering.pv_hint[i] = 0;
  position.last_game_index = 0;
  position.game_record[0].move = pack_move(12, 28);  // the move that led here went to e4
  const PackedMove a = pack_move(6, 21), b = pack_move(1, 18), c = pack_move(3, 39);

  update_history_and_killers(position, WHITE, 4, 2, 120, 100, a);  // above beta
  EXPECT_EQ(ordering.killer1[4], a);
  EXPECT_EQ(ordering.killer2[4], 0);
  update_history_and_killers(position, WHITE, 4, 2, 120, 100, b);
  EXPECT_EQ(ordering.killer1[4], b);
  EXPECT_EQ(ordering.killer2[4], a);
  update_history_and_killers(position, WHITE, 4, 2, 120, 100, b);  // the same killer again
  EXPECT_EQ(ordering.killer1[4], b);
  EXPECT_EQ(ordering.killer2[4], a);
  update_history_and_killers(position, WHITE, 4, 2, 100, 100, c);  // not above beta
  EXPECT_EQ(ordering.killer3[4], c);
  EXPECT_EQ(ordering.killer1[4], b);
  EXPECT_EQ(ordering.pv_hint[4], 0);

  // A recapture on e4 leaves the killers alone; the hint is still set.
  const PackedMove recapture = pack_move(21, 28);
  update_history_and_killers(position, WHITE, 4, 2, 9500, 100, recapture);
  EXPECT_EQ(ordering.killer1[4], b);
  EXPECT_EQ(ordering.killer2[4], a);
  EXPECT_EQ(ordering.killer3[4], c);
  EXPECT_EQ(ordering.pv_hint[4], recapture);
  update_history_and_killers(position, WHITE, 4, 2, 50, 100, recapture);
  EXPECT_EQ(ordering.killer3[4], c);
  EXPECT_EQ(ordering.pv_hint[4], 0);
}

// An under-promotion that is best becomes a killer and, as a mate, the hint,
// with its promotion code; the history slot of its squares, which orders
// the queen promotion, is left alone.
TEST(HistoryAndKillers, UnderPromotionKeepsItsCodeAndLeavesTheHistory) {
  fresh_engine();
  std::fill(std::begin(ordering.history), std::end(ordering.history), 0);
  for (int i = 0; i < MAX_PLY; ++i)
    ordering.killer1[i] = ordering.killer2[i] = ordering.killer3[i] = ordering.pv_hint[i] = 0;
  position.last_game_index = -1;
  const PackedMove queen = pack_move(53, 61), knight = pack_move(53, 61, promotion_code(KNIGHT));
  update_history_and_killers(position, WHITE, 3, 4, 9996, 100, knight);
  EXPECT_EQ(ordering.history[53 * 64 + 61], 0);
  EXPECT_EQ(ordering.killer1[3], knight);
  EXPECT_EQ(ordering.pv_hint[3], knight);
  update_history_and_killers(position, WHITE, 3, 4, 9996, 100, queen);
  EXPECT_EQ(ordering.history[53 * 64 + 61], 8);
  EXPECT_EQ(ordering.killer1[3], queen);
  EXPECT_EQ(ordering.killer2[3], knight);
}

constexpr int sq(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

struct RepetitionCase {
  const char* fen;
  const char* moves;
  int want;
  const char* why;
};

TEST(Repetition, CountsEarlierOccurrencesOfTheSamePosition) {
  constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  constexpr const char* kKingAndPawn = "7k/8/7P/6K1/8/8/8/8 w - - 0 1";
  const RepetitionCase cases[] = {
      {kStart, "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8", 2, "the first position twice before"},
      {kStart, "g1f3 g8f6 f3g1 f6g8", 1, "the first position once before"},
      {kStart, "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1", 1, "the position after the third move"},
      {kStart, "g1f3 g8f6 f3g1", 0, "nothing yet"},
      {kStart, "g1f3 g8f6 f3g1 f6g8 e2e4 g8f6 g1f3 f6g8 f3g1", 1, "the one after the pawn move"},
      // The same pieces on the same squares with the other side to move.
      {kKingAndPawn, "g5f5 h8g8 f5g5 g8h8 g5f5 h8g8 f5g5 g8h8 g5g4 h8g8 g4f5 g8h8 f5g5", 0,
       "White to move before, Black now"},
      {kKingAndPawn, "g5f5 h8g8 f5g5 g8h8 g5f5 h8g8 f5g5 g8h8", 2, "White to move each time"},
      // Castling rights lost on the way make a different position.
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1b1 a8b8 b1a1 b8a8", 0, "queen-side rights lost"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1b1 a8b8 b1a1 b8a8 a1b1 a8b8 b1a1 b8a8", 1,
       "the rights were lost by then"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", "a1b1 a8b8 b1a1 b8a8", 1, "no rights at all"},
      // So does a chance to take en passant, but a double step alone does not.
      {"4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", "e2e4 e8d8 e1d1 d8e8 d1e1", 0, "d4 could take e3"},
      {"4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", "e2e4 e8d8 e1d1 d8e8 d1e1 e8d8 e1d1 d8e8 d1e1", 1,
       "the chance had passed"},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e4 e8d8 e1d1 d8e8 d1e1", 1, "no pawn beside e4"},
      {"4k3/8/8/8/8/8/4P3/4K3 b - - 0 1", "e8d8 e1d1 d8e8 d1e1", 1, "Black moved first"},
  };
  for (int hashing = 1; hashing >= 0; --hashing) {
    for (const RepetitionCase& c : cases) {
      fresh_engine();
      load_fen(c.fen);
      hash_enabled = static_cast<int16_t>(hashing);
      const Side first = c.fen[std::string(c.fen).find(' ') + 1] == 'w' ? WHITE : BLACK;
      play_line(first, c.moves);
      EXPECT_EQ(repetition_count(position), c.want) << c.why << (hashing ? "" : ", hashing off");
      hash_enabled = 1;
    }
  }
}

TEST(Repetition, ThePositionsPassedSurviveATakeBackAndHashingSwitchedOn) {
  fresh_engine();
  play_line(WHITE, "g1f3 g8f6 f3g1 f6g8 g1f3");
  hash_enabled = 0;
  play_line(BLACK, "g8f6 f3g1");
  run_command("hash", "hash");
  play_line(BLACK, "f6g8");
  EXPECT_EQ(repetition_count(position), 2);
  undo_last_move();
  undo_last_move();
  EXPECT_EQ(repetition_count(position), 1);  // knights on f3 and f6 once before
  EXPECT_EQ(position.last_irreversible, -1);
  play_line(WHITE, "f3h4 f6g8 h4f3");
  EXPECT_EQ(repetition_count(position), 2);  // knight on f3, Black to move
}

struct TargetCase {
  int16_t mode;
  int32_t response;
  int32_t clock;
  int16_t moves_left, control_moves, overhead;
  MoveMode search_mode;
  int32_t want;
};

TEST(TimeTarget, ModesAndEdgeCases) {
  using enum MoveMode;
  const TargetCase cases[] = {
      {0, 5, 0, 0, 0, 0, PLAY, 5},
      {0, 0, 0, 0, 0, 0, PLAY, 1},           // raised to one second
      {1, 0, 300, 40, 40, 0, PLAY, 8},       // 300 / 43 = 6, 6 + 40 * 6 / 81 = 8
      {1, 0, 300, 40, 40, 2, PLAY, 5},       // overhead: 4 + 40 * 4 / 81
      {1, 0, 300, -3, 40, 0, PLAY, 289},     // the count ran out: divisor 1, 300 - 3 * 300 / 81
      {1, 0, 300, -9, 40, 0, PLAY, 267},
      {1, 0, -50, 10, 40, 0, PLAY, 1},       // an overdrawn clock still thinks a second
      {2, 0, 300, 0, 0, 0, PLAY, 10},
      {2, 0, 300, 0, 0, 0, SEARCH_ONLY, 999},  // pondering
      {0, 2000000000, 0, 0, 0, 0, PLAY, TIME_TARGET_MAX},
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
  compute_time_target(WHITE, MoveMode::PLAY);
  EXPECT_EQ(time_target, -2);  // no lower limit then
  move_list[0].score = -30;
  compute_time_target(WHITE, MoveMode::PLAY);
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
