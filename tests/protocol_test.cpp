// The GUI protocol commands that set clocks, time per move, depth and modes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/settings.h"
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
  compute_time_target(static_cast<Side>(computer_side), MoveMode::PLAY);
  EXPECT_EQ(time_target, 8);  // 300 s: 300/43 = 6, 6 + 40*6/81 = 8

  command("time 60000");
  command("otim 4599");
  EXPECT_EQ(clock_left[computer_side], 600);
  EXPECT_EQ(clock_left[player_side], 45);  // whole seconds, truncated
  compute_time_target(static_cast<Side>(computer_side), MoveMode::PLAY);
  EXPECT_EQ(time_target, 19);  // 600/43 = 13, 13 + 40*13/81 = 19

  command("time 1000");
  compute_time_target(static_cast<Side>(computer_side), MoveMode::PLAY);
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
  compute_time_target(static_cast<Side>(computer_side), MoveMode::PLAY);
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
  EXPECT_EQ(computer_side, side_on_move(position));
  xboard_mode = 1;
}

TEST(GuiClocks, TheMoveBudgetFollowsTheGuiClock) {
  // xboard mode; the engine has White. A fixed time per move keeps a margin
  // of a tenth and 50 ms (of a short time a fifth), at most a second, and
  // leaves the time rules their whole seconds (target 0). A clock gives the
  // rules a target in milliseconds, and the limit is at most five targets
  // and a fifth of what is left, however little that is.
  const struct {
    const char* level;
    long time_centis;  // -1: the GUI told no clock
    int16_t moves_left;
    int32_t target_ms, limit_ms;
  } cases[] = {
      {"st 1", -1, 0, 0, 850},              // 1000 - 150
      {"st 2", -1, 0, 0, 1750},             // 2000 - 250
      {"st 20", -1, 0, 0, 19000},           // 20000 - 1000 (the margin's cap)
      {"st 20", 500, 0, 0, 4450},           // the clock shows less: 5000 - 550
      {"st 1", 3, 0, 0, 21},                // 30 - 3 - 6: no 50 ms the clock lacks
      {"level 40 5 0", -1, 40, 0, 0},       // no clock told: no budget
      {"level 40 5 0", 3000, 40, 731, 3655},   // 30000 / 41 (one move to spare), 5 targets
      {"level 40 5 0", 3000, 2, 6000, 6000},   // 30000 / 3, but a fifth of the clock at most
      {"level 40 5 0", 3000, 1, 6000, 6000},   // 30000 / 2, the same
      {"level 40 5 0", 3000, -5, 6000, 6000},  // a count that ran out counts as 1
      {"level 0 5 0", 3000, 0, 1000, 5000},    // 30000 / 30
      {"level 0 0:10 0.1", 1000, 0, 408, 2000},  // 333 + 75 of the increment; 10000 / 5
      {"level 0 0:02 0.02", 200, 0, 81, 400},    // 66 + 15; 2000 / 5
      {"level 0 0:02 0.02", 5, 0, 10, 10},       // 1 + 15, but a fifth of 50 ms
      {"level 0 0:02 0.02", 0, 0, 1, 1},         // nothing left: the least there is
      {"level 0 0:02 0.02", -20, 0, 1, 1},       // a clock past zero, the same
  };
  for (const auto& c : cases) {
    fresh_engine();
    command(c.level);
    command("force");
    command("white");
    if (c.time_centis != -1) command(("time " + std::to_string(c.time_centis)).c_str());
    moves_left[WHITE] = c.moves_left;
    computer_side = WHITE;
    const MoveBudget budget = gui_move_budget();
    EXPECT_EQ(budget.target_ms, c.target_ms) << c.level << " time " << c.time_centis;
    EXPECT_EQ(budget.limit_ms, c.limit_ms) << c.level << " time " << c.time_centis;
  }
  // At the console the time rules alone decide.
  fresh_engine();
  command("st 1");
  xboard_mode = 0;
  EXPECT_EQ(gui_move_budget().limit_ms, 0);
  EXPECT_EQ(gui_move_budget().target_ms, 0);
  xboard_mode = 1;
}

TEST(GuiClocks, TheMoveOverheadCutsEveryBudget) {
  // The same budgets as above, less the overhead, never below a
  // millisecond; the console's own clock is left alone.
  const struct {
    const char* level;
    long time_centis;
    int16_t moves_left;
    const char* overhead;
    int32_t target_ms, limit_ms;
  } cases[] = {
      {"st 1", -1, 0, "overhead 100", 0, 750},                  // 850 - 100
      {"st 1", -1, 0, "option Move Overhead=5000", 0, 1},       // all of it
      {"level 40 5 0", 3000, 40, "overhead 1000", 1, 2655},     // 731 and 3655, less 1000
      {"level 0 0:02 0.02", 200, 0, "overhead 30", 51, 370},    // 81 and 400, less 30
      {"level 0 0:02 0.02", 200, 0, "overhead 100", 1, 300},    // the target is spent
      {"level 0 0:02 0.02", 200, 0, "overhead 5001", 81, 400},  // refused: no overhead
      {"level 0 0:02 0.02", 200, 0, "option Move Overhead=-1", 81, 400},
  };
  for (const auto& c : cases) {
    fresh_engine();
    command(c.level);
    command("force");
    command("white");
    if (c.time_centis != -1) command(("time " + std::to_string(c.time_centis)).c_str());
    moves_left[WHITE] = c.moves_left;
    computer_side = WHITE;
    command(c.overhead);
    const MoveBudget budget = gui_move_budget();
    EXPECT_EQ(budget.target_ms, c.target_ms) << c.level << ", " << c.overhead;
    EXPECT_EQ(budget.limit_ms, c.limit_ms) << c.level << ", " << c.overhead;
  }
  fresh_engine();
}

TEST(GuiClocks, TheSelectiveSearchAimsAtAGreaterShareOfTheClock) {
  // A fifteenth of a whole game's clock in place of a thirtieth, with the
  // same limit; a strength level plays with the classic search, and with
  // its share. A control of so many moves is shared out alike.
  const struct {
    bool selective, limited;
    const char* level;
    int16_t moves_left;
    int32_t target_ms, limit_ms;
  } cases[] = {
      {false, false, "level 0 0:10 0.1", 0, 408, 2000},  // 333 + 75
      {true, false, "level 0 0:10 0.1", 0, 741, 2000},   // 666 + 75
      {true, true, "level 0 0:10 0.1", 0, 408, 2000},    // the level's classic search
      {true, false, "level 40 5 0", 40, 243, 1215},      // 10000 / 41, as without it
  };
  for (const auto& c : cases) {
    fresh_engine();
    search_settings.selective = c.selective;
    search_settings.strength_limited = c.limited;
    command(c.level);
    command("force");
    command("white");
    command("time 1000");
    moves_left[WHITE] = c.moves_left;
    computer_side = WHITE;
    const MoveBudget budget = gui_move_budget();
    EXPECT_EQ(budget.target_ms, c.target_ms) << c.level << (c.selective ? " selective" : "") << (c.limited ? " at a level" : "");
    EXPECT_EQ(budget.limit_ms, c.limit_ms) << c.level;
  }
  search_settings.selective = false;
  search_settings.strength_limited = false;
  fresh_engine();
}

TEST(LevelCommand, IncrementsInFractionsOfASecond) {
  const struct {
    const char* line;
    int32_t increment_ms;
    const char* echo;
  } cases[] = {
      {"level 0 0:30 0.3", 300, "time control = 0 moves in 30 secs 0.3 increment\n"},
      {"level 0 2 1.25", 1250, "time control = 0 moves in 120 secs 1.25 increment\n"},
      {"level 0 2 .5", 500, "time control = 0 moves in 120 secs 0.5 increment\n"},
      {"level 0 2 2.0005", 2000, "time control = 0 moves in 120 secs 2 increment\n"},
      {"level 40 5 3", 3000, "time control = 40 moves in 300 secs 3 increment\n"},
      {"level 40 5", 0, "time control = 40 moves in 300 secs 0 increment\n"},
      {"level 40 5 x", 0, "time control = 40 moves in 300 secs 0 increment\n"},
      {"level 0 9999 9999", 9999000, "time control = infinite [wb analysis mode]\n"},
  };
  for (const auto& c : cases) {
    fresh_engine();
    testing::internal::CaptureStdout();
    command(c.line);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.echo) << c.line;
    EXPECT_EQ(time_increment_ms, c.increment_ms) << c.line;
    EXPECT_EQ(time_increment, c.increment_ms / 1000) << c.line;
  }
  command("level 0 5 0");
}

TEST(LevelCommand, TheFractionsOfAnIncrementAddUpOnTheClock) {
  fresh_engine();
  command("level 0 5 0.3");
  for (int move = 0; move < 7; ++move) add_increment(WHITE);
  EXPECT_EQ(clock_left[WHITE], 300 + 2);  // 2.1 s; 0.1 s carried to the next
  add_increment(WHITE);
  add_increment(WHITE);
  EXPECT_EQ(clock_left[WHITE], 300 + 2);  // 2.7 s
  add_increment(WHITE);
  EXPECT_EQ(clock_left[WHITE], 300 + 3);
  EXPECT_EQ(clock_left[BLACK], 300);
  // A new period starts without a carry.
  reset_clocks();
  add_increment(WHITE);
  EXPECT_EQ(clock_left[WHITE], 300);
  command("level 0 5 0");
}
