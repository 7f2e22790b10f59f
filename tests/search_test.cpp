// The search on real positions: mates, stalemate, repetitions, the
// half-move rule, what the table stores, the aspiration window and the
// bench.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "board/attack.h"
#include "board/history.h"
#include "board/legal.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/ordering.h"
#include "board/settings.h"
#include "board/state.h"
#include "board/tables.h"
#include "book/book.h"
#include "eval/analysis.h"
#include "eval/evaluate.h"
#include "frontend/announce.h"
#include "frontend/commands.h"
#include "search/alphabeta.h"
#include "search/bench.h"
#include "search/clock.h"
#include "search/score.h"
#include "search/select.h"
#include "search/selective.h"
#include "search/thread.h"
#include "search/tt.h"
#include "tests/test_support.h"

namespace {

constexpr int sq(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }
constexpr PackedMove mv(const char* text) { return pack_move(sq(text), sq(text + 2)); }

// Plays a move of `side` for the game record, as a game move would be.
void play_game_move(Side side, const char* text) {
  generate_moves(position, 2, side);
  for (int i = ply_start[2]; i < ply_start[3]; ++i) {
    if (pack_move(move_list[i].from, move_list[i].to) == mv(text)) {
      UndoInfo undo;
      play_move(position, side, move_list[i], undo);
      return;
    }
  }
  FAIL() << "no move " << text;
}

// Knight moves out and back from the initial position.
void knight_shuffle(int count) {
  const char* cycle[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  for (int i = 0; i < count; ++i) play_game_move(i % 2 == 0 ? WHITE : BLACK, cycle[i % 4]);
}

// A record of `count` half-moves since the last capture or pawn move, none
// of whose positions is known, so that none repeats.
void quiet_history(int count) {
  position.last_irreversible = 10;
  position.last_game_index = static_cast<int16_t>(position.last_irreversible + count);
  for (int i = 0; i <= position.last_game_index; ++i) {
    position.game_record[i].move = pack_move(0, 63);
    position.position_history[i + 1].chances = UNKNOWN_CHANCES;
    position.position_history[i + 1].irreversible_before = position.last_irreversible;
  }
}

const MoveEntry* root_entry(const char* text) {
  for (int i = ply_start[1]; i < ply_start[2]; ++i)
    if (pack_move(move_list[i].from, move_list[i].to) == mv(text)) return &move_list[i];
  return nullptr;
}

// The root list of the position, as move selection builds it, before a
// direct call of the root search.
void prepare_root(Side side, int16_t depth) {
  stop_search = 0;
  iteration_depth = depth;
  prepare_evaluation(position, eval_context, phase_weights);
  eval_work.en_prise_count[WHITE] = eval_work.en_prise_count[BLACK] = 0;
  int16_t v = 0;
  static_score(position, eval_context, phase_weights, eval_work, side, v);
  search_thread.ply_positional[0] = static_cast<int16_t>(-v);
  search_thread.saved_score[0] = 12000;
  position.last_to = -1;
  ordering.hash_move = 0;
  clear_tt();
  ply_start[1] = 0;
  generate_moves(position, 1, side);
  for (int i = ply_start[1]; i < ply_start[2]; ++i) pick_best(i, ply_start[2] - 1);
}

// The cases of mates, stalemates, repetitions and the half-move rule hold
// for either search: each runs under the classic search and the selective
// one, from a selective search's fresh state.
class SearchModes : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    search_settings.selective = GetParam();
    selective_state = SelectiveState{};
    // The selective search keeps its table between searches: each case
    // starts from an empty one.
    clear_tt();
  }
  void TearDown() override { search_settings.selective = false; }
};

INSTANTIATE_TEST_SUITE_P(BothSearches, SearchModes, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "Selective" : "Classic";
                         });

struct MateCase {
  const char* fen;
  int16_t depth;
  int16_t score;
  const char* move;
};

TEST_P(SearchModes, FindsAndPlaysMates) {
  const MateCase cases[] = {
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 4, 9998, "a1a8"},
      {"r1b2k1r/ppp1bppp/8/1B1Q4/5q2/2P5/PPP2PPP/R3R1K1 w - - 1 1", 5, 9996, "d5d8"},
      {"8/8/6k1/R7/8/8/8/1R4K1 w - - 0 1", 7, 9994, "b1b6"},
  };
  for (const MateCase& c : cases) {
    fresh_engine();
    load_fen(c.fen);
    deterministic_search(c.depth);
    choose_move(position, WHITE, MoveMode::PLAY);
    SCOPED_TRACE(c.fen);
    EXPECT_EQ(root_score, c.score);
    ASSERT_EQ(position.last_game_index, 0);
    EXPECT_EQ(position.game_record[0].move, mv(c.move));
    EXPECT_EQ(position.game_record[0].score, c.score);
    EXPECT_EQ(game_over, c.score == 9998 ? 1 : 0);
  }
  end_search_settings();
}

TEST_P(SearchModes, MateInTwoIsCarriedThrough) {
  fresh_engine();
  load_fen("r1b2k1r/ppp1bppp/8/1B1Q4/5q2/2P5/PPP2PPP/R3R1K1 w - - 1 1");
  deterministic_search(5);
  choose_move(position, WHITE, MoveMode::PLAY);
  EXPECT_EQ(root_score, 9996);
  // Black has one legal reply, and knows it is mated: it resigns, and its
  // move is not played.
  deterministic_search(5);
  choose_move(position, BLACK, MoveMode::PLAY);
  EXPECT_EQ(root_score, -9997);  // mated by White's move at ply 2
  EXPECT_EQ(engine_resigned, 1);
  EXPECT_EQ(position.last_game_index, 0);
  EXPECT_EQ(game_over, 0);
  play_game_move(BLACK, "e7d8");
  deterministic_search(5);
  choose_move(position, WHITE, MoveMode::PLAY);
  EXPECT_EQ(position.game_record[2].move, mv("e1e8"));
  EXPECT_EQ(root_score, 9998);
  EXPECT_EQ(game_over, 1);
  EXPECT_EQ(force_mode, 1);
  end_search_settings();
}

TEST_P(SearchModes, StalematingMoveIsADrawAndAvoided) {
  fresh_engine();
  // Rook takes bishop leaves Black without a move, not in check.
  load_fen("7k/5K1p/7P/8/8/8/2b5/2R5 w - - 0 1");
  deterministic_search(3);
  choose_move(position, WHITE, MoveMode::PLAY);
  const MoveEntry* stalemate = root_entry("c1c2");
  ASSERT_NE(stalemate, nullptr);
  EXPECT_TRUE(stalemate->flags & MF_DRAW);
  EXPECT_TRUE(stalemate->flags & MF_FINAL);
  EXPECT_EQ(stalemate->score, 0);
  EXPECT_NE(position.game_record[0].move, mv("c1c2"));
  EXPECT_GT(root_score, 0);
  end_search_settings();
}

// A stalemated side's moves all lose the king, which scores like a mate at
// that ply; only the parent, knowing the ply, sees the draw. So the table
// keeps mates but not stalemates.
TEST(Search, StalemateIsNotStoredButMateIs) {
  struct Case {
    const char* fen;
    bool stored;
  };
  const Case cases[] = {
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", false},  // stalemate
      {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", true},   // mate
  };
  for (const Case& c : cases) {
    fresh_engine();
    load_fen(c.fen);
    deterministic_search(1);
    prepare_root(BLACK, 1);
    int16_t rep = 0;
    EXPECT_EQ(alpha_beta(position, search_thread, BLACK, 1, 1, -9000, 9000, search_thread.root_pv, &rep),
              1 - 10000)
        << c.fen;
    const TTEntry e = tt_slot(position, BLACK).load();
    EXPECT_EQ(e.lock == position.position_lock && e.generation == tt_generation, c.stored) << c.fen;
  }
  end_search_settings();
}

// The scale the search and the GUIs share: mating at the root scores 9998,
// the king taken at ply 2 10001 - 2; UCI counts the moves of the mating
// side, the engine's at odd plies, the opponent's at even ones.
TEST(MateScores, ScaleAndMovesToTheMate) {
  EXPECT_EQ(mate_in(1), 9998);
  EXPECT_EQ(mated_in(1), -9999);
  EXPECT_EQ(king_capture_score(2), 9999);
  EXPECT_EQ(mated_in(3), -mate_in(2));
  EXPECT_TRUE(is_mate_score(mate_in(MAX_PLY - 1)));
  EXPECT_TRUE(is_mate_score(mated_in(MAX_PLY - 1)));
  EXPECT_FALSE(is_mate_score(FULL_WINDOW));
  EXPECT_FALSE(is_mate_score(-FULL_WINDOW));
  EXPECT_EQ(mate_in_moves(mate_in(1)), 1);
  EXPECT_EQ(mate_in_moves(mate_in(3)), 2);
  EXPECT_EQ(mate_in_moves(mate_in(5)), 3);
  // Mated by the opponent's move at ply 2, at ply 4.
  EXPECT_EQ(mate_in_moves(mated_in(3)), -1);
  EXPECT_EQ(mate_in_moves(mated_in(5)), -2);
  // No move at the root.
  EXPECT_EQ(mate_in_moves(mated_in(1)), 0);
}

TEST_P(SearchModes, StalemateReachedAtAnotherPlyIsNoMate) {
  // The lone king in a corner where bishop and knight cannot mate it: lines
  // that stalemate it by different move orders once met the stored
  // stalemate and took it for a mate, and gave the bishop away for it.
  fresh_engine();
  load_fen("5K1k/8/8/8/6N1/8/2B5/8 w - - 0 1");
  deterministic_search(8);
  choose_move(position, WHITE, MoveMode::PLAY);
  EXPECT_LT(root_score, 9000);
  end_search_settings();
}

// The stalemate b2xc3 is best at depth 2, where the pawn race still looks
// lost; deeper, h5-h6 mates. A draw in front ends no deepening.
TEST_P(SearchModes, ADrawInFrontDoesNotEndTheDeepening) {
  fresh_engine();
  load_fen("5k2/5P2/5K2/7P/8/2p5/PP3P2/8 w - - 0 1");
  deterministic_search(5);
  choose_move(position, WHITE, MoveMode::PLAY);
  EXPECT_EQ(position.game_record[0].move, mv("h5h6"));
  EXPECT_GT(root_score, 9000);
  end_search_settings();
}

TEST_P(SearchModes, NoLegalMoveIsNoMove) {
  fresh_engine();
  // Black is mated: every root move loses the king.
  load_fen("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
  deterministic_search(3);
  choose_move(position, BLACK, MoveMode::PLAY);
  EXPECT_EQ(root_score, -9999);
  EXPECT_EQ(position.last_game_index, -1);
  EXPECT_EQ(game_over, 1);
  EXPECT_EQ(force_mode, 1);  // announced as a resignation
  end_search_settings();
}

TEST(Search, TwiceRepeatedPositionIsADraw) {
  fresh_engine();
  knight_shuffle(8);  // back at the start for the third time
  deterministic_search(3);
  const int32_t evals = search_thread.eval_count;
  const int32_t before = search_thread.nodes;
  PackedMove pv[MAX_PLY] = {};
  int16_t rep = 0;
  iteration_depth = 1;
  EXPECT_EQ(alpha_beta(position, search_thread, WHITE, 2, 1, -100, 100, pv, &rep), 0);
  EXPECT_EQ(rep, 2);
  EXPECT_EQ(search_thread.eval_count, evals);
  EXPECT_EQ(search_thread.nodes, before + 1);

  // From a new position, the move back into the position seen twice is a
  // draw, worth -contempt to White, which is not the engine's side.
  fresh_engine();
  knight_shuffle(8);
  play_game_move(WHITE, "g1h3");
  play_game_move(BLACK, "g8f6");
  deterministic_search(2);
  contempt = 30;
  search_fixed_depth(position, WHITE, 2);
  EXPECT_EQ(root_repetitions, 0);
  const MoveEntry* back = root_entry("h3g1");
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->flags & MF_DRAW);
  EXPECT_EQ(back->score, -30);
  end_search_settings();
}

TEST_P(SearchModes, ThirdOccurrenceAtTheRootIsSearched) {
  // The position stands for the third time with White to move; a queen up,
  // the engine does not claim the draw but plays on with a searched move.
  fresh_engine();
  load_fen("7k/8/8/8/8/8/8/3QK3 w - - 0 1");
  const char* cycle[4] = {"d1d2", "h8g8", "d2d1", "g8h8"};
  for (int i = 0; i < 8; ++i) play_game_move(i % 2 == 0 ? WHITE : BLACK, cycle[i % 4]);
  computer_side = WHITE;
  player_side = BLACK;
  deterministic_search(3);
  choose_move(position, WHITE, MoveMode::PLAY);
  EXPECT_EQ(root_repetitions, 2);
  ASSERT_EQ(position.last_game_index, 8);
  EXPECT_NE(position.game_record[8].move, mv("d1d2"));  // that would repeat again
  EXPECT_GT(root_score, 500);
  EXPECT_EQ(move_verdict, PLAY_ON);
  EXPECT_EQ(force_mode, 0);
  end_search_settings();
}

TEST_P(SearchModes, TheRootAlwaysGetsAScoredLegalMove) {
  // Kxd2 comes first in the root list, but the pawn on e3 forbids it; Kf1
  // is the one legal move.
  const struct {
    const char* fen;
    int16_t depth;  // 0: as if an interrupt had cut the first iteration short
    bool lost;      // Kf1 runs into Qf2 mate
  } cases[] = {
      {"4k3/8/8/8/8/4p2N/3q4/4K3 w - - 0 1", 0, false},
      {"4k3/8/8/8/8/4p3/3q4/4K3 w - - 0 1", 0, true},
      // Below the first window a lost move never replaces the first one.
      {"4k3/8/8/8/8/4p3/3q4/4K3 w - - 0 1", 3, true},
  };
  for (const auto& c : cases) {
    fresh_engine();
    load_fen(c.fen);
    computer_side = WHITE;
    player_side = BLACK;
    deterministic_search(c.depth);
    choose_move(position, WHITE, MoveMode::PLAY);
    SCOPED_TRACE(testing::Message() << c.fen << " depth " << c.depth);
    // Far behind, the engine resigns: the move it chose is not played.
    EXPECT_EQ(pack_entry(move_list[0]), mv("e1f1"));
    EXPECT_EQ(position.last_game_index, engine_resigned ? -1 : 0);
    if (c.lost) {
      EXPECT_EQ(root_score, -9997);
    } else {
      EXPECT_GT(root_score, -9000);
    }
  }
  end_search_settings();
}

TEST(Search, OnceRepeatedPositionIsHalved) {
  // The same root move searched with and without the earlier occurrence of
  // the position it leads to.
  int16_t scores[2];
  for (int with_history = 0; with_history < 2; ++with_history) {
    fresh_engine();
    knight_shuffle(7);
    // Counting from the first move, the start position was seen once.
    position.last_irreversible = static_cast<int16_t>(with_history ? 0 : position.last_game_index);
    deterministic_search(1);
    prepare_root(BLACK, 1);
    const MoveEntry* back = root_entry("f6g8");
    ASSERT_NE(back, nullptr);
    move_list[0] = *back;
    ply_start[2] = 1;
    int16_t rep = 0;
    alpha_beta(position, search_thread, BLACK, 1, 1, -9000, 9000, search_thread.root_pv, &rep);
    EXPECT_EQ(rep, with_history);  // the root itself was seen once before
    scores[with_history] = move_list[0].score;
  }
  // Both got the +1 of a move that raised alpha at depth 1.
  ASSERT_NE(scores[0] - 1, 0);
  EXPECT_EQ(scores[1] - 1, (scores[0] - 1) / 2);
  end_search_settings();
}

TEST_P(SearchModes, HalfMoveRuleScoresEveryQuietMoveAsADraw) {
  // From the initial position: 16 pawn moves and 4 knight moves.
  const struct {
    int since;
    bool quiet_moves_draw;
  } cases[] = {{99, true}, {98, false}, {150, true}};
  for (const auto& c : cases) {
    fresh_engine();
    quiet_history(c.since);
    deterministic_search(2);
    search_fixed_depth(position, WHITE, 2);
    SCOPED_TRACE(c.since);
    ASSERT_EQ(ply_start[2] - ply_start[1], 20);
    int draws = 0;
    for (int i = ply_start[1]; i < ply_start[2]; ++i) {
      const MoveEntry& e = move_list[i];
      // A pawn move starts the count again.
      const bool quiet = position.piece_at[e.from] != PAWN;
      const bool draw = (e.flags & MF_DRAW) != 0;
      EXPECT_EQ(draw, quiet && c.quiet_moves_draw) << square_name(e.from) << square_name(e.to);
      draws += draw;
    }
    EXPECT_EQ(draws, c.quiet_moves_draw ? 4 : 0);
  }
  end_search_settings();
}

struct HundredthMoveCase {
  const char* fen;
  Side side;
  const char* move;
  int16_t score;
  Verdict verdict;
  bool resets;
};

TEST_P(SearchModes, EngineMoveOnTheHundredthHalfMove) {
  const HundredthMoveCase cases[] = {
      // The pawn move that promotes with check is no draw, and none is claimed.
      {"8/7P/8/8/8/8/8/k3K3 w - - 0 1", WHITE, "h7h8", 0, PLAY_ON, true},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", WHITE, nullptr, 0, PLAY_ON, true},
      // A mate on the hundredth half-move is a mate.
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", WHITE, "a1a8", 9998, CHECKMATE, false},
      // Any other move reaches the hundredth and is claimed.
      {"8/8/8/4k3/8/8/8/R3K3 w - - 0 1", WHITE, nullptr, 0, FIFTY_MOVES, false},
  };
  for (const HundredthMoveCase& c : cases) {
    fresh_engine();
    load_fen(c.fen);
    computer_side = c.side;
    player_side = opponent_of[c.side];
    quiet_history(99);
    deterministic_search(4);
    choose_move(position, c.side, MoveMode::PLAY);
    SCOPED_TRACE(c.fen);
    ASSERT_EQ(position.last_game_index, 10 + 100);
    if (c.move) {
      EXPECT_EQ(position.game_record[position.last_game_index].move, mv(c.move));
    }
    if (c.score) {
      EXPECT_EQ(root_score, c.score);
    }
    EXPECT_EQ(move_verdict, c.verdict);
    EXPECT_EQ(position.last_irreversible, c.resets ? position.last_game_index : 10);
  }
  end_search_settings();
}

TEST_P(SearchModes, HalfMoveRuleNeverTurnsAnIllegalMoveIntoADraw) {
  // Black's king may not step next to the White king or onto the knight's
  // squares; with every legal move a draw, none of those may be chosen.
  fresh_engine();
  load_fen("8/1r6/8/2KN4/4k3/8/8/8 b - - 99 163");
  quiet_history(99);
  deterministic_search(2);
  search_fixed_depth(position, BLACK, 2);
  for (int i = ply_start[1]; i < ply_start[2]; ++i) {
    const MoveEntry& e = move_list[i];
    UndoInfo undo;
    play_move(position, BLACK, e, undo);
    const bool legal = !is_attacked(position, position.piece_squares[BLACK][0], WHITE);
    take_back_move(position, BLACK, e, undo);
    SCOPED_TRACE(square_name(e.from) + square_name(e.to));
    EXPECT_EQ((e.flags & MF_DRAW) != 0, legal);
    if (i == ply_start[1]) {
      EXPECT_TRUE(legal);
    }
  }
  end_search_settings();
}

TEST_P(SearchModes, AnIllegalMoveIsNeverScoredAsARepetition) {
  // The record says that the position after Kd1 stood twice already (c1-d1,
  // d1-c1, c1-d1, d1-e1); but the rook on d8 now covers d1, so the move is
  // illegal and must keep its losing score rather than be welcomed as a
  // draw by a side that is a rook down.
  fresh_engine();
  load_fen("3r3k/8/8/8/8/8/8/4K3 w - - 0 1");
  generate_moves(position, 2, WHITE);
  const MoveEntry* step_entry = nullptr;
  for (int i = ply_start[2]; i < ply_start[3]; ++i)
    if (pack_move(move_list[i].from, move_list[i].to) == mv("e1d1")) step_entry = &move_list[i];
  ASSERT_NE(step_entry, nullptr);
  const MoveEntry step_move = *step_entry;
  UndoInfo undo;
  play_move(position, WHITE, step_move, undo);
  const PositionStamp king_on_d1 = position.position_history[1];
  take_back_move(position, WHITE, step_move, undo);
  const char* history[] = {"a2a3", "c1d1", "d1c1", "c1d1", "d1e1"};
  for (int i = 0; i < 5; ++i) {
    position.game_record[i].move = mv(history[i]);
    position.position_history[i + 1] = king_on_d1;
    if (i != 1 && i != 3) position.position_history[i + 1].chances = UNKNOWN_CHANCES;
  }
  position.last_irreversible = 0;
  position.last_game_index = 4;
  deterministic_search(2);
  search_fixed_depth(position, WHITE, 2);
  const MoveEntry* step = root_entry("e1d1");
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->flags & MF_DRAW, 0);
  EXPECT_LT(step->score, -9000);
  EXPECT_NE(pack_move(move_list[0].from, move_list[0].to), mv("e1d1"));
  end_search_settings();
}

TEST(Search, RepeatedNodeIsNotStored) {
  for (int repeated = 0; repeated < 2; ++repeated) {
    fresh_engine();
    knight_shuffle(4);  // White to move in the start position, seen once before
    if (!repeated) position.last_irreversible = position.last_game_index;
    deterministic_search(1);
    prepare_root(WHITE, 1);
    int16_t rep = 0;
    alpha_beta(position, search_thread, WHITE, 1, 1, -9000, 9000, search_thread.root_pv, &rep);
    EXPECT_EQ(rep, repeated);
    const TTEntry e = tt_slot(position, WHITE).load();
    const bool stored = e.lock == position.position_lock && e.generation == tt_generation;
    EXPECT_EQ(stored, !repeated);
  }
  end_search_settings();
}

TEST(Search, PonderSearchLeavesTheGameAlone) {
  fresh_engine();
  deterministic_search(3);
  hint_move = mv("e2e4");
  position.side_to_move = BLACK;
  choose_move(position, WHITE, MoveMode::SEARCH_ONLY);
  EXPECT_EQ(position.last_game_index, -1);
  EXPECT_EQ(hint_move, mv("e2e4"));
  EXPECT_EQ(position.side_to_move, BLACK);
  EXPECT_EQ(iteration_depth, 3);
  EXPECT_EQ(time_target, 999);
  // The window of the next iteration follows the last score.
  EXPECT_EQ(root_beta, root_score + 90);
  const int low = score_average < root_score ? score_average : root_score;
  EXPECT_EQ(root_alpha, low - 90 - score_margin);
  iteration_depth = 0;
  end_search_settings();
}

// The thinking lines of a ponder search (MoveMode::SEARCH_ONLY), which plays nothing.
std::string thinking_of(const char* fen, Side side, int16_t depth) {
  fresh_engine();
  load_fen(fen);
  deterministic_search(depth);
  search_quiet = 0;
  testing::internal::CaptureStdout();
  choose_move(position, side, MoveMode::SEARCH_ONLY);
  const std::string out = testing::internal::GetCapturedStdout();
  iteration_depth = 0;
  end_search_settings();
  return out;
}

TEST(Search, FailLowIsSearchedAgainWithTheWindowOpenBelow) {
  // After depth 2 (score 51, average 53) the window is -63 .. 141. At depth
  // 3 every move falls below it: the new bests are marked "-", then the
  // re-search finds -200 inside the opened window.
  const std::string out =
      thinking_of("r1bqkbr1/pppppppp/n7/1P6/4n3/2P4P/P1QPPPP1/RNB1KBNR b KQq - 0 5", BLACK, 3);
  const size_t low = out.find(" 3-   -218 ");
  const size_t again = out.find(" 3&   -200 ");
  const size_t done = out.find(" 3.   -200 ");
  EXPECT_NE(low, std::string::npos) << out;
  EXPECT_NE(again, std::string::npos) << out;
  EXPECT_LT(low, again);
  EXPECT_LT(again, done);
  EXPECT_NE(done, std::string::npos);
  EXPECT_EQ(root_score, -200);
}

TEST(Search, FailHighIsSearchedAgainWithTheWindowOpenAbove) {
  // After depth 4 (1219) the window's top is 1309; at depth 5 a move beats
  // it ("+"), and the re-search up to 9000 finds 1515.
  const std::string out =
      thinking_of("rnb1kbnr/pp1pp3/1P4pp/2p2p2/8/N2PP2N/1PP2PPP/R1BQKB1R w KQkq - 1 8", WHITE, 5);
  const size_t high = out.find(" 5+   1318 ");
  const size_t again = out.find(" 5&   1515 ");
  EXPECT_NE(high, std::string::npos) << out;
  EXPECT_NE(again, std::string::npos) << out;
  EXPECT_LT(high, again);
  EXPECT_NE(out.find(" 5.   1515 "), std::string::npos);
  EXPECT_EQ(root_score, 1515);
}

TEST(Search, HashingOffLeavesTheTableAlone) {
  fresh_engine();
  hash_enabled = 1;
  clear_tt();
  hash_enabled = 0;
  deterministic_search(4);
  search_fixed_depth(position, WHITE, 4);
  EXPECT_EQ(search_thread.tt_hits, 0);
  // Nothing was stored: every entry is still of the generation before.
  const uint32_t entries = 2 * tt_slots_per_side;
  int used = 0;
  for (uint32_t i = 0; i < entries; ++i) used += tt_table[i].load().generation == tt_generation;
  EXPECT_EQ(used, 0);
  hash_enabled = 1;
  search_fixed_depth(position, WHITE, 4);
  EXPECT_GT(search_thread.tt_hits, 0);
  end_search_settings();
}

TEST(Search, LostSecondMoveEndsTheSearchAfterOneIteration) {
  fresh_engine();
  // In check from the rook: Ka7 is the only move that keeps the king.
  load_fen("k6R/8/2K5/8/8/8/8/8 b - - 0 1");
  deterministic_search(6);
  choose_move(position, BLACK, MoveMode::PLAY);
  ASSERT_EQ(position.last_game_index, 0);
  EXPECT_EQ(position.game_record[0].move, mv("a8a7"));
  EXPECT_EQ(position.game_record[0].depth, 1);
  end_search_settings();
}

// The limits passed in hold for that search alone: its depth is theirs,
// the depth setting is left as it was and the next search follows it again.
TEST(SearchLimits, TheDepthPassedInHoldsForThatSearchAlone) {
  fresh_engine();
  deterministic_search(5);
  SearchLimits limits = settings_limits();
  limits.depth = 2;
  choose_move(position, WHITE, MoveMode::PLAY, limits);
  ASSERT_EQ(position.last_game_index, 0);
  EXPECT_EQ(position.game_record[0].depth, 2);
  EXPECT_EQ(max_depth, 5);
  choose_move(position, BLACK, MoveMode::PLAY);
  ASSERT_EQ(position.last_game_index, 1);
  EXPECT_EQ(position.game_record[1].depth, 5);
  end_search_settings();
}

// A search given a node limit, or a turn whose time is already up, stops at
// its first reading of the clock after the first iteration; the depth
// setting would have taken it to depth 8.
void expect_stopped_early(const SearchLimits& limits) {
  fresh_engine();
  deterministic_search(8);
  search_quiet = 0;  // the clock is read
  testing::internal::CaptureStdout();
  choose_move(position, WHITE, MoveMode::PLAY, limits);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(position.last_game_index, 0);
  EXPECT_GE(position.game_record[0].depth, 2);
  EXPECT_LE(position.game_record[0].depth, 4);
  end_search_settings();
}

TEST(SearchLimits, ANodeLimitStopsTheSearch) {
  SearchLimits limits = settings_limits();
  limits.depth = 8;
  limits.nodes = 1;
  expect_stopped_early(limits);
}

TEST(SearchLimits, TheTurnLimitStopsTheSearch) {
  SearchLimits limits = settings_limits();
  limits.depth = 8;
  limits.turn_limit_ms = 1;
  limits.turn_start_ms = now_ms() - 1000;
  expect_stopped_early(limits);
}

// The node total of the bench is the engine's signature: it changes only
// when the search or the evaluation behaves differently, and a commit that
// changes it says why.
constexpr int64_t kBenchSignature = 16837664;

TEST(Bench, NodeTotalIsReproducibleAndTheGameIsKept) {
  fresh_engine();
  play_game_move(WHITE, "e2e4");
  const uint32_t lock = position.position_lock;
  const int16_t last = position.last_game_index;
  const int16_t depth = max_depth;
  testing::internal::CaptureStdout();
  const int64_t first = run_bench(position);
  const int64_t second = run_bench(position);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(first, kBenchSignature);
  EXPECT_EQ(first, second);
  EXPECT_EQ(position.position_lock, lock);
  EXPECT_EQ(position.last_game_index, last);
  EXPECT_EQ(max_depth, depth);
  EXPECT_EQ(search_quiet, 0);
  // One line per position, then the summary; no thinking lines.
  int lines = 0;
  for (char ch : out) lines += ch == '\n';
  EXPECT_EQ(lines, 2 * 11);
  EXPECT_NE(out.find("bench: nodes " + std::to_string(first) + " time_ms "), std::string::npos);
  EXPECT_EQ(out.rfind("1 ", 0), 0u);
}

// A search goes on from what its thread holds (the root's line, the stack's
// root entries, the ordering tables) and the console reports its counts:
// the bench gives them back as the game's search left them.
TEST(Bench, TheSearchThreadIsKept) {
  fresh_engine();
  play_game_move(WHITE, "e2e4");
  search_fixed_depth(position, BLACK, 5);
  const SearchThread before = search_thread;
  const OrderingTables order_before = ordering;
  ASSERT_NE(before.root_pv[1], 0);
  ASSERT_NE(order_before.killer1[2], 0);
  testing::internal::CaptureStdout();
  run_bench(position);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(search_thread.nodes, before.nodes);
  EXPECT_EQ(search_thread.eval_count, before.eval_count);
  EXPECT_EQ(search_thread.tt_hits, before.tt_hits);
  EXPECT_TRUE(std::equal(std::begin(before.root_pv), std::end(before.root_pv),
                         std::begin(search_thread.root_pv)));
  EXPECT_TRUE(std::equal(std::begin(before.ply_positional), std::end(before.ply_positional),
                         std::begin(search_thread.ply_positional)));
  EXPECT_EQ(search_thread.saved_score[0], before.saved_score[0]);
  EXPECT_TRUE(std::equal(std::begin(order_before.history), std::end(order_before.history),
                         std::begin(ordering.history)));
  EXPECT_TRUE(std::equal(std::begin(order_before.killer1), std::end(order_before.killer1),
                         std::begin(ordering.killer1)));
  EXPECT_TRUE(std::equal(std::begin(order_before.pv_hint), std::end(order_before.pv_hint),
                         std::begin(ordering.pv_hint)));
}

// The bench sets up positions of its own, which no book line describes; the
// game it gives back still has its book.
TEST(Bench, TheGameKeepsItsBook) {
  fresh_engine();
  load_book_file((std::string(VELDRANE_SOURCE_DIR) + "/" + BOOK_FILE_NAME).c_str());
  const BookLine* const book = book_lines;
  ASSERT_NE(book, nullptr);
  testing::internal::CaptureStdout();
  run_bench(position);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(book_lines, book);
  book_off();
}

}  // namespace
