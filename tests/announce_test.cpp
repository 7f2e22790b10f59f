// The thinking line, the console statistics and the result messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "board/state.h"
#include "frontend/announce.h"
#include "frontend/commands.h"
#include "frontend/notation.h"
#include "search/alphabeta.h"
#include "search/clock.h"
#include "search/select.h"
#include "search/tt.h"
#include "tests/test_support.h"

namespace {

TEST(ThinkingLine, FieldsAreRightAlignedAndMovesFollow) {
  fresh_engine();
  xboard_mode = 0;
  iteration_depth = 3;
  elapsed = 2;
  nodes = 1500;
  PackedMove pv[MAX_PLY] = {};
  pv[1] = pack_move(12, 28);
  pv[2] = pack_move(52, 36);
  testing::internal::CaptureStdout();
  print_thinking_line(25, pv, '.');
  pv[1] = pack_move(52, 60);  // e7e8, a promotion, has no piece letter
  pv[2] = 0;
  iteration_depth = 12;
  elapsed = 12345;
  nodes = 123456789;
  print_thinking_line(-9996, pv, '&');
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " 3.     25    2     1500   e2e4 e7e5 \n"
            "12&  -9996 12345 123456789   e7e8 \n");
  iteration_depth = 0;
  xboard_mode = 1;
}

TEST(ThinkingLine, AGuiGetsTheTimeInCentiseconds) {
  fresh_engine();  // xboard mode
  iteration_depth = 5;
  elapsed = 2;
  nodes = 1500;
  interval_start_ms = now_ms() - 2345;
  PackedMove pv[MAX_PLY] = {};
  pv[1] = pack_move(12, 28);
  testing::internal::CaptureStdout();
  print_thinking_line(25, pv, '.');
  const std::string out = testing::internal::GetCapturedStdout();
  // 2.345 s, read a moment later.
  const int centis = std::atoi(out.substr(10, 5).c_str());
  EXPECT_GE(centis, 234) << out;
  EXPECT_LT(centis, 300) << out;
  EXPECT_EQ(out.substr(0, 10), " 5.     25") << out;
  EXPECT_EQ(out.substr(15), "     1500   e2e4 \n") << out;
  iteration_depth = 0;
}

TEST(ThinkingLine, AtMostTwentyMoves) {
  fresh_engine();
  iteration_depth = 1;
  elapsed = 0;
  nodes = 1;
  PackedMove pv[MAX_PLY] = {};
  for (int i = 1; i < MAX_PLY - 1; ++i) pv[i] = pack_move(6, 21);
  testing::internal::CaptureStdout();
  print_thinking_line(0, pv, '.');
  const std::string out = testing::internal::GetCapturedStdout();
  size_t count = 0;
  for (size_t at = out.find("g1f3"); at != std::string::npos; at = out.find("g1f3", at + 1)) ++count;
  EXPECT_EQ(count, 20u);
  iteration_depth = 0;
}

TEST(Announcement, ConsoleStatisticsBlock) {
  fresh_engine();
  xboard_mode = 0;
  beep_enabled = 1;
  nodes = 1234;
  eval_count = 56;
  tt_hits = 7;
  node_rate = 89;
  elapsed_centis = 6205;
  std::snprintf(move_text, sizeof move_text, "e7e5");
  move_list[0] = MoveEntry{52, 36, 12, 0};
  testing::internal::CaptureStdout();
  announce_move();
  const std::string out = testing::internal::GetCapturedStdout();
  xboard_mode = 1;
  EXPECT_EQ(out.rfind("Nodes= 1234  Eval= 56  Hash= 7  Rate= 89  CPU= 01:02.05\n\n", 0), 0u) << out;
  // The board comes between the statistics and the move.
  EXPECT_NE(out.find("\n r n b q k b n r\n"), std::string::npos);
  const std::string tail = "My move is: e7e5\n\n\a";
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

struct ResultCase {
  int16_t score;
  uint16_t flags;
  int16_t analyze;
  const char* output;
  int16_t force_after;
  bool incremented;
};

TEST(Announcement, XboardMoveLinesAndResults) {
  const ResultCase cases[] = {
      {12, 0, 0, "move e7e8\n", 0, true},
      {-1501, 0, 0, "resign\n", 1, false},
      {-1501, MF_DRAW, 0, "resign\n", 1, false},
      {0, MF_DRAW | MF_FINAL, 0, "move e7e8\ngame is a draw\n", 1, true},
      {9998, MF_FINAL, 0, "move e7e8\nVeldrane mates!\ncomputer mates\n", 1, true},
      {9998, MF_FINAL, 1, "move e7e8\nVeldrane mates!\n", 1, true},
      {9996, MF_FINAL, 0, "move e7e8\nVeldrane will soon mate!\n", 0, true},
      {-9000, 0, 0, "resign\n", 1, false},
  };
  for (const ResultCase& c : cases) {
    fresh_engine();
    force_mode = 0;
    analyze_mode = c.analyze;
    time_increment = 3;
    time_increment_ms = 3000;
    side_to_move = BLACK;
    clock_left[BLACK] = 100;
    std::snprintf(move_text, sizeof move_text, "e7e8");
    move_list[0] = MoveEntry{52, 60, c.score, c.flags};
    testing::internal::CaptureStdout();
    announce_move();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output) << c.score;
    EXPECT_EQ(force_mode, c.force_after) << c.score;
    EXPECT_EQ(clock_left[BLACK], c.incremented ? 103 : 100) << c.score;
  }
  // "opponent will soon mate" needs a score below -9000 that does not resign:
  // there is none, since every such score is below -1500.
  analyze_mode = 0;
  time_increment = 0;
  time_increment_ms = 0;
}

TEST(Announcement, ClockLineInConsoleModeOnly) {
  fresh_engine();
  xboard_mode = 0;
  control_moves = 40;
  moves_left[WHITE] = 38;
  time_target = 8;
  clock_left[WHITE] = 290;
  testing::internal::CaptureStdout();
  print_clock_line(WHITE);
  xboard_mode = 1;
  print_clock_line(WHITE);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nMove# 3    Target= 8    Clock: 290\n");
  control_moves = 0;
  moves_left[WHITE] = 0;
  clock_left[WHITE] = 0;
}

}  // namespace
