// Live sessions at bullet speed, under the xboard protocol and under UCI:
// the GUI tells the engine a clock of a few seconds or less, and the move
// must come within it, the time of each move following what is left.
// Every time is measured from the line that gives the engine its turn to
// the line of its move, as the GUI measures it. The bounds are wide: a
// busy machine only makes a move later, never earlier, and the limits
// themselves are pinned exactly by the protocol tests.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/live_session.h"

namespace {

// A middlegame with no book move, no mate and many sensible moves: only
// time ends the search.
constexpr const char* kMiddlegame =
    "r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2QK2R w KQ - 0 10";

struct Protocol {
  const char* name;
  std::vector<std::string> start_lines;
  // A line answered once every earlier one has been handled, and its answer.
  const char* sync;
  const char* synced;
  // The lines of one turn on the middlegame, with `left` ms on both clocks
  // and an increment of `increment` ms; the last one starts the move.
  std::vector<std::string> (*turn)(long long left, int increment);
  const char* reply;  // how the move's line starts
};

std::vector<std::string> xboard_turn(long long left, int) {
  const std::string centis = std::to_string(left / 10);
  std::string setboard = "setboard ";
  setboard.append(kMiddlegame);
  return {"force", setboard, "time " + centis, "otim " + centis, "go"};
}

std::vector<std::string> uci_turn(long long left, int increment) {
  const std::string ms = std::to_string(left), inc = std::to_string(increment);
  return {std::string("position fen ") + kMiddlegame,
          "go wtime " + ms + " btime " + ms + " winc " + inc + " binc " + inc};
}

// Under xboard the level gives the increment: 20 ms, or none.
const Protocol kXboard{"xboard",
                       {"xboard", "protover 2", "new", "force", "level 0 0:02 0.02"},
                       "ping 1",
                       "pong 1",
                       xboard_turn,
                       "move "};
const Protocol kXboardNoIncrement{"xboard",
                                  {"xboard", "protover 2", "new", "force", "level 0 0:30 0"},
                                  "ping 1",
                                  "pong 1",
                                  xboard_turn,
                                  "move "};
const Protocol kUci{"UCI", {"uci"}, "isready", "readyok", uci_turn, "bestmove "};

void start_protocol(Session& s, const Protocol& p) {
  start(s);
  for (const std::string& line : p.start_lines) send(s, line);
}

// Milliseconds from the turn's last line to the move, or -1 without a move.
// The engine has handled the lines before it (and its own start) when the
// time starts.
double timed_turn(Session& s, const Protocol& p, long long left, int increment) {
  const std::vector<std::string> lines = p.turn(left, increment);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) send(s, lines[i]);
  const std::size_t before = s.out.size() > 0 ? s.out.size() - 1 : 0;
  send(s, p.sync);
  if (wait_for_line(s, p.synced, before) == std::string::npos) return -1;
  const std::size_t from = s.out.size() - 1;
  const auto sent = std::chrono::steady_clock::now();
  send(s, lines.back());
  if (wait_for_line(s, p.reply, from) == std::string::npos) return -1;
  const auto took = std::chrono::steady_clock::now() - sent;
  return std::chrono::duration<double, std::milli>(took).count();
}

void end_session(Session& s) {
  send(s, "quit");
  EXPECT_EQ(wait_exit(s), 0);
  finish(s);
}

}  // namespace

// Half a second and 20 ms a move: a move that takes more than the
// increment, whatever is left, runs the clock out within twenty moves.
// Each move must come before the clock is out, and the clock must last.
TEST(BulletClock, AGameOfThirtyMovesNeverRunsTheClockOut) {
  for (const Protocol* p : {&kXboard, &kUci}) {
    SCOPED_TRACE(p->name);
    Session s;
    start_protocol(s, *p);
    double clock = 500;
    for (int move = 1; move <= 30; ++move) {
      const double took = timed_turn(s, *p, static_cast<long long>(clock), 20);
      ASSERT_GE(took, 0) << s.out;
      ASSERT_LT(took, clock) << "move " << move << " lost on time";
      clock += 20 - took;
    }
    EXPECT_GT(clock, 0);
    end_session(s);
  }
}

// 50 ms on the clock: the move comes before it is out, every time.
TEST(BulletClock, ATinyClockStillGetsAMoveInTime) {
  for (const Protocol* p : {&kXboard, &kUci}) {
    SCOPED_TRACE(p->name);
    Session s;
    start_protocol(s, *p);
    for (int move = 1; move <= 3; ++move) {
      const double took = timed_turn(s, *p, 50, 20);
      ASSERT_GE(took, 0) << s.out;
      EXPECT_LT(took, 50) << "move " << move;
    }
    end_session(s);
  }
}

// On a clock for the whole game a move aims at a thirtieth of what is left
// and takes at most a fifth: ten times the clock gives a move about ten
// times the time. The time rules end no search before half its target.
TEST(BulletClock, TheTimeOfAMoveFollowsTheClock) {
  const struct {
    long long left;
    double at_least, before;  // a third of the target; half the clock
  } cases[] = {{30000, 333, 15000}, {3000, 33, 1500}, {300, 3, 150}};
  for (const Protocol* p : {&kXboardNoIncrement, &kUci}) {
    SCOPED_TRACE(p->name);
    Session s;
    start_protocol(s, *p);
    for (const auto& c : cases) {
      const double took = timed_turn(s, *p, c.left, 0);
      ASSERT_GE(took, 0) << s.out;
      EXPECT_GE(took, c.at_least) << c.left << " ms left";
      EXPECT_LT(took, c.before) << c.left << " ms left";
    }
    end_session(s);
  }
}
