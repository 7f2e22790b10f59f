// The GUI protocol commands that set clocks, time per move, depth and modes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/state.h"
#include "frontend/commands.h"
#include "search/clock.h"
#include "search/select.h"
#include "tests/test_support.h"

namespace {

// Runs one line through the command table, as the interpreter does.
bool command(const char* line) {
  char word[64] = {};
  std::size_t n = 0;
  while (line[n] && line[n] != ' ' && n + 1 < sizeof word) {
    word[n] = line[n];
    ++n;
  }
  return run_command(word, line);
}

}  // namespace

TEST(GuiClocks, TimeAndOtimSetBothClocksAndTheNextTarget) {
  fresh_engine();
  command("level 40 5 0");
  compute_time_target(static_cast<Side>(computer_side), 1);
  EXPECT_EQ(time_target, 8);  // 300 s: 300/43 = 6, 6 + 40*6/81 = 8

  command("time 60000");
  command("otim 4599");
  EXPECT_EQ(clock_left[computer_side], 600);
  EXPECT_EQ(clock_left[player_side], 45);  // whole seconds, truncated
  compute_time_target(static_cast<Side>(computer_side), 1);
  EXPECT_EQ(time_target, 19);  // 600/43 = 13, 13 + 40*13/81 = 19

  command("time 1000");
  compute_time_target(static_cast<Side>(computer_side), 1);
  EXPECT_EQ(time_target, 1);  // 10/43 = 0, raised to the one-second minimum
}

TEST(GuiClocks, ClocksFollowTheEngineWhateverColourItGets) {
  // xboard's start of a game for the engine that has White:
  // force, black, time, otim, white, go.
  fresh_engine();
  command("level 40 5 0");
  command("force");
  command("black");
  command("time 30000");
  command("otim 12000");
  command("white");
  command("go");
  EXPECT_EQ(computer_side, WHITE);
  EXPECT_EQ(clock_left[WHITE], 300);
  EXPECT_EQ(clock_left[BLACK], 120);
  // Out of force mode "black" gives the engine Black, clocks and all.
  command("black");
  EXPECT_EQ(computer_side, BLACK);
  EXPECT_EQ(clock_left[BLACK], 300);
  EXPECT_EQ(clock_left[WHITE], 120);
}

TEST(GuiClocks, LinesWithoutANumberChangeNothing) {
  fresh_engine();
  command("level 40 5 0");
  for (const char* line : {"time", "time x", "otim", "otim -"}) {
    command(line);
    EXPECT_EQ(clock_left[WHITE], 300) << line;
    EXPECT_EQ(clock_left[BLACK], 300) << line;
  }
}

TEST(FixedTimeAndDepth, StSetsSecondsPerMove) {
  fresh_engine();
  command("level 40 5 0");
  command("st 7");
  EXPECT_EQ(time_control_mode, 0);
  EXPECT_EQ(response_time, 7);
  compute_time_target(static_cast<Side>(computer_side), 1);
  EXPECT_EQ(time_target, 7);
  // Refused: the settings stay.
  command("st");
  command("st -3");
  command("st soon");
  EXPECT_EQ(response_time, 7);
  EXPECT_EQ(time_control_mode, 0);
  // A later new period of the clocks keeps the per-move time.
  reset_clocks();
  EXPECT_EQ(response_time, 7);
}

TEST(FixedTimeAndDepth, SdSetsTheDepthWithinItsRange) {
  const struct {
    const char* line;
    int depth;
  } cases[] = {
      {"sd 6", 6}, {"sd 1", 1}, {"sd 29", 29}, {"sd 0", 1}, {"sd -4", 1}, {"sd 40", 29},
      {"sd 99999999999999999999", 29},
  };
  for (const auto& c : cases) {
    fresh_engine();
    command(c.line);
    EXPECT_EQ(max_depth, c.depth) << c.line;
  }
  fresh_engine();
  command("sd 5");
  command("sd deep");
  command("sd");
  EXPECT_EQ(max_depth, 5);
}

TEST(ForceAndGo, GuiForceAlwaysSetsConsoleForceToggles) {
  fresh_engine();  // xboard mode
  command("force");
  command("force");
  EXPECT_EQ(force_mode, 1);
  // In force mode player_side is the side to move; "go" gives it to the engine.
  EXPECT_TRUE(command("go"));
  EXPECT_EQ(force_mode, 0);
  EXPECT_EQ(computer_side, WHITE);
  EXPECT_EQ(player_side, BLACK);
  // In force mode "black" names the side to move and keeps force mode;
  // "go" gives the engine that side.
  command("force");
  command("black");
  EXPECT_EQ(force_mode, 1);
  EXPECT_EQ(player_side, BLACK);
  EXPECT_TRUE(command("go"));
  EXPECT_EQ(computer_side, BLACK);
  EXPECT_EQ(player_side, WHITE);
  // Out of force mode "white" gives the engine White at once.
  command("white");
  EXPECT_EQ(computer_side, WHITE);
  EXPECT_EQ(player_side, BLACK);

  xboard_mode = 0;
  force_mode = 0;
  command("force");
  EXPECT_EQ(force_mode, 1);
  command("force");
  EXPECT_EQ(force_mode, 0);
  // At the console too "go" leaves force mode and gives the engine the
  // side to move.
  command("force");
  EXPECT_TRUE(command("go"));
  EXPECT_EQ(force_mode, 0);
  EXPECT_EQ(computer_side, side_on_move());
  xboard_mode = 1;
}
