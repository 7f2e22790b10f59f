// Live sessions under a GUI's clock: the time a move takes, measured from
// the line that gives the engine its turn to the "move" line, the thinking
// lines' time field, and the hash table's size.
//
// With a fixed time per move the time rules count whole seconds of the
// wall clock, so they can first stop a search when that clock turns over a
// second. Those timed turns start just after it has done so: for the 900 ms
// that follow only the limit can end the search, and the move comes at that
// limit. A clock gives the rules milliseconds.
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/live_session.h"

namespace {

// A middlegame with no book move, no mate and many sensible moves: only
// time ends the search.
constexpr const char* kMiddlegame =
    "setboard r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2QK2R w KQ - 0 10";

// Waits until the wall clock has just turned over a whole second.
void wait_for_a_new_second() {
  using namespace std::chrono;
  for (;;) {
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    if (ms % 1000 >= 20 && ms % 1000 < 60) return;
    std::this_thread::sleep_for(milliseconds(5));
  }
}

struct TimedMove {
  long long ms = -1;         // from the line sent to the "move" line
  long long centis = -1;     // the time field of the last thinking line
  std::string last_thinking;
};

// Sends `line` (which gives the engine its turn) and times the move, once
// the engine has handled every earlier line (its start included).
TimedMove timed_move(Session& s, const std::string& line, bool aligned) {
  const std::size_t before = s.out.size();
  send(s, "ping 7");
  if (wait_for_line(s, "pong 7", before > 0 ? before - 1 : 0) == std::string::npos) return {};
  if (aligned) wait_for_a_new_second();
  const std::size_t from = s.out.size() > 0 ? s.out.size() - 1 : 0;
  const auto sent = std::chrono::steady_clock::now();
  send(s, line);
  TimedMove t;
  const std::size_t at = wait_for_line(s, "move ", from);
  if (at == std::string::npos) return t;
  t.ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               sent)
             .count();
  // The line before the move: "DD.  SCORE TIME NODES ...".
  const std::size_t thinking = s.out.rfind('\n', at - 2) + 1;
  t.last_thinking = line_at(s.out, thinking);
  t.centis = std::atoll(t.last_thinking.substr(10, 5).c_str());
  return t;
}

void start_gui_session(Session& s) {
  start(s);
  for (const char* line : {"xboard", "protover 2", "new", "post", "force"}) send(s, line);
}

}  // namespace

TEST(GuiClock, FixedTimePerMoveIsAHardLimit) {
  for (int seconds : {1, 2}) {
    Session s;
    start_gui_session(s);
    send(s, "st " + std::to_string(seconds));
    for (int move = 0; move < 2; ++move) {
      send(s, "force");
      send(s, kMiddlegame);
      const TimedMove t = timed_move(s, "go", seconds == 1);
      ASSERT_GE(t.ms, 0) << s.out;
      EXPECT_LT(t.ms, seconds * 1000) << "st " << seconds << "\n" << s.out;
      if (seconds == 1) {
        // Only the limit stops this search: the move comes after 850 ms.
        // The iteration it stops has no line; the last finished one ended
        // well after the first tenth of a second, which the thinking line
        // shows in centiseconds.
        EXPECT_GE(t.ms, 700) << t.last_thinking;
        EXPECT_GE(t.centis, 10) << t.last_thinking;
        EXPECT_LE(t.centis * 10, t.ms + 20) << t.last_thinking;
      }
    }
    send(s, "quit");
    EXPECT_EQ(wait_exit(s), 0);
    finish(s);
  }
}

TEST(GuiClock, AClockForAFewMovesIsSharedOut) {
  // Two moves per period and 1.65 s left for both: with one move to spare
  // the time rules aim at a third, 550 ms, but no move takes more than a
  // fifth of the clock, 330 ms. They end no search before half its target.
  Session s;
  start_gui_session(s);
  send(s, "level 2 0:30 0");
  send(s, kMiddlegame);
  send(s, "time 165");
  send(s, "otim 165");
  const TimedMove t = timed_move(s, "go", false);
  ASSERT_GE(t.ms, 0) << s.out;
  EXPECT_GE(t.ms, 110) << t.last_thinking;
  EXPECT_LT(t.ms, 412) << t.last_thinking;
  send(s, "quit");
  EXPECT_EQ(wait_exit(s), 0);
  finish(s);
}

TEST(GuiClock, AFractionalIncrementIsEchoedAndGivesTheMoveItsTime) {
  // 3 s on the clock for the whole game and 0.5 s a move: the time rules
  // aim at a thirtieth of the clock and three quarters of the increment,
  // 475 ms, and end no search before half of it; no move takes more than a
  // fifth of the clock, 600 ms. (The protocol tests pin the figures.)
  Session s;
  start_gui_session(s);
  send(s, "level 0 0:03 0.5");
  ASSERT_NE(wait_for(s, "time control = 0 moves in 3 secs 0.5 increment\n"), std::string::npos)
      << s.out;
  send(s, kMiddlegame);
  send(s, "time 300");
  send(s, "otim 300");
  const TimedMove t = timed_move(s, "go", false);
  ASSERT_GE(t.ms, 0) << s.out;
  EXPECT_GE(t.ms, 200) << t.last_thinking;
  EXPECT_LT(t.ms, 750) << t.last_thinking;
  send(s, "quit");
  EXPECT_EQ(wait_exit(s), 0);
  finish(s);
}

namespace {

// The address space after `line` has been carried out.
long long address_space_after(Session& s, const std::string& line, int ping) {
  send(s, line);
  send(s, "ping " + std::to_string(ping));
  if (wait_for(s, "pong " + std::to_string(ping) + "\n") == std::string::npos) return -1;
  return address_space_of(s);
}

constexpr long long MB = 1 << 20;

#if defined(__SANITIZE_ADDRESS__)
#define VELDRANE_ADDRESS_LIMITS_WORK 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELDRANE_ADDRESS_LIMITS_WORK 0
#endif
#endif
#ifndef VELDRANE_ADDRESS_LIMITS_WORK
#define VELDRANE_ADDRESS_LIMITS_WORK 1
#endif

// The nodes of a depth-6 search of the middlegame.
long nodes_at_depth_6(Session& s) {
  const std::size_t from = s.out.size() > 0 ? s.out.size() - 1 : 0;
  send(s, "force");
  send(s, kMiddlegame);
  send(s, "go");
  const std::size_t at = wait_for_line(s, " 6.", from);
  if (at == std::string::npos) return -1;
  // depth and marker, score, time, then the nodes
  std::istringstream fields(line_at(s.out, at));
  std::string depth, score, time;
  long nodes = -1;
  fields >> depth >> score >> time >> nodes;
  return nodes;
}

}  // namespace

TEST(HashSize, MemoryResizesTheTable) {
  Session s;
  start_gui_session(s);
  ASSERT_NE(wait_for(s, "feature memory=1\n"), std::string::npos) << s.out;
  send(s, "sd 6");
  send(s, "st 300");
  // A 1 MB table overflows in this search, a 64 MB one does not: the same
  // search counts other nodes, and again the same with the same size.
  send(s, "memory 1");
  const long small = nodes_at_depth_6(s);
  send(s, "memory 64");
  const long large = nodes_at_depth_6(s);
  // The size the table has already, as a GUI sends before every game: the
  // table is emptied where it is.
  send(s, "memory 64");
  EXPECT_EQ(nodes_at_depth_6(s), large) << s.out;
  send(s, "memory 1");
  EXPECT_EQ(nodes_at_depth_6(s), small) << s.out;
  ASSERT_GT(large, 0) << s.out;
  EXPECT_NE(large, small) << s.out;
  // The process holds the table it was given (the sanitizer's allocator
  // keeps freed memory mapped).
  if (VELDRANE_ADDRESS_LIMITS_WORK) {
    const long long at_256 = address_space_after(s, "memory 256", 1);
    const long long at_64 = address_space_after(s, "memory 64", 2);
    const long long at_1 = address_space_after(s, "memory 1", 3);
    ASSERT_GT(at_1, 0) << s.out;
    EXPECT_NEAR(static_cast<double>(at_256 - at_64), 192.0 * MB, 8.0 * MB);
    EXPECT_NEAR(static_cast<double>(at_64 - at_1), 63.0 * MB, 8.0 * MB);
  }
  send(s, "quit");
  EXPECT_EQ(wait_exit(s), 0);
  finish(s);
}

TEST(HashSize, WithoutTheMemoryATableStaysAsItWas) {
  if (!VELDRANE_ADDRESS_LIMITS_WORK) GTEST_SKIP() << "the sanitizer needs a vast address space";
  // With its address space limited to 400 MB the engine starts with its
  // 64 MB table but cannot have 1024 MB: it says so and plays on.
  Session s;
  start(s, 400 * MB);
  for (const char* line : {"xboard", "protover 2", "new", "force"}) send(s, line);
  const long long before = address_space_after(s, "ping 0", 1);
  const long long after = address_space_after(s, "memory 1024", 2);
  const std::string refusal =
      "tellusererror Not enough memory for a 1024 MB hash table; it keeps 64 MB\n";
  EXPECT_NE(s.out.find(refusal), std::string::npos) << s.out;
  EXPECT_EQ(after, before);
  send(s, "sd 4");
  send(s, kMiddlegame);
  send(s, "go");
  EXPECT_NE(wait_for_line(s, "move "), std::string::npos) << s.out;
  send(s, "quit");
  EXPECT_EQ(wait_exit(s), 0);
  finish(s);

  // Without room for its first table the engine ends at once, printing
  // nothing, with exit code -1.
  Session t;
  start(t, before - 32 * MB);
  EXPECT_EQ(wait_exit(t), 255);
  EXPECT_EQ(t.out, "");
  finish(t);
}
