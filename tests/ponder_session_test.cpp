// Live xboard sessions of pondering: after "hard" the engine thinks on the
// reply it expects while the opponent is to move. The predicted move
// continues that search as the engine's move; any other line stops it at
// once, with nothing printed or played out of turn. The processor time of
// the engine's process shows whether it thinks; the bounds are generous
// and only the idle or busy state counts.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/live_session.h"

namespace {

// The initial position set up with setboard, so that no book move is
// played and every Black reply to White's first move is legal.
constexpr const char* kStart = "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// User and system processor time of the child, in milliseconds.
long long cpu_ms(const Session& s) {
  std::ifstream in("/proc/" + std::to_string(s.pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The fields after the command's closing parenthesis: state is field 3,
  // utime and stime fields 14 and 15.
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoll(field);
    if (i == 15) stime = std::stoll(field);
  }
  return (utime + stime) * 1000 / sysconf(_SC_CLK_TCK);
}

// The processor time the child spends over `ms` milliseconds of waiting.
long long cpu_over(const Session& s, int ms) {
  const long long before = cpu_ms(s);
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  return cpu_ms(s) - before;
}

// The second move of the last thinking line before `end`: the reply the
// engine expects.
std::string expected_reply(const std::string& out, std::size_t end) {
  std::istringstream in(out.substr(0, end));
  std::string line, reply;
  while (std::getline(in, line)) {
    int depth = 0, score = 0;
    long time = 0;
    long long nodes = 0;
    char marker = 0, first[8] = "", second[8] = "";
    if (std::sscanf(line.c_str(), "%d%c %d %ld %lld %7s %7s", &depth, &marker, &score, &time,
                    &nodes, first, second) == 7)
      reply = second;
  }
  return reply;
}

// Whether a thinking line of depth 1 starts at or after `from`.
bool fresh_search_after(const std::string& out, std::size_t from) {
  return out.find("\n 1.", from) != std::string::npos || out.find("\n 1&", from) != std::string::npos;
}

struct Pondering {
  Session s;
  std::size_t moved = 0;  // where the engine's move line starts
  std::string move, reply;
};

// The engine plays White's first move in two seconds a move and, after
// `mode` ("hard" or "easy"), may then think on Black's reply. Two seconds,
// not one: on a machine busy with the whole suite in a sanitizer build, a
// search of one second was once starved past its budget after depth 1,
// and its move came without the expected reply.
void play_first_move(Pondering& p, const char* mode) {
  start(p.s);
  for (const char* line : {"xboard", "protover 2", "post", mode, "st 2", "force", kStart, "go"})
    send(p.s, line);
  p.moved = wait_for_line(p.s, "move ");
  ASSERT_NE(p.moved, std::string::npos) << p.s.out;
  p.move = engine_move(p.s, p.moved);
  p.reply = expected_reply(p.s.out, p.moved);
  ASSERT_EQ(p.reply.size(), 4u) << p.s.out;
}

// After "hard", the thinking lines of the ponder search are well under way.
void wait_for_ponder_search(Pondering& p) {
  ASSERT_NE(wait_for_line(p.s, " 3.", p.moved), std::string::npos) << p.s.out;
}

void end_session(Pondering& p) {
  send(p.s, "quit");
  EXPECT_EQ(wait_exit(p.s), 0);
  finish(p.s);
}

}  // namespace

TEST(PonderSession, HardThinksOnTheOpponentsTimeAndEasyDoesNot) {
  for (const char* mode : {"hard", "easy"}) {
    Pondering p;
    play_first_move(p, mode);
    const long long spent = cpu_over(p.s, 2000);
    std::printf("[ measured ] %s: %lld ms of processor time in 2000 ms of the opponent's\n", mode,
                spent);
    // Pondering keeps a processor busy, even a shared one for a tenth of
    // the time; an idle engine uses next to none.
    if (std::string(mode) == "hard")
      EXPECT_GT(spent, 200) << p.s.out;
    else
      EXPECT_LT(spent, 200) << p.s.out;
    end_session(p);
  }
}

TEST(PonderSession, ThePredictedMoveGoesOnWithThePonderSearch) {
  Pondering p;
  play_first_move(p, "hard");
  wait_for_ponder_search(p);
  const std::size_t sent = p.s.out.size() - 1;
  send(p.s, p.reply);
  const std::size_t answered = wait_for_line(p.s, "move ", sent);
  ASSERT_NE(answered, std::string::npos) << p.s.out;
  // The search went on from the pondered depth: no fresh first iteration.
  EXPECT_FALSE(fresh_search_after(p.s.out.substr(0, answered), sent)) << p.reply << "\n" << p.s.out;
  end_session(p);
}

TEST(PonderSession, AnotherMoveStartsAFreshSearch) {
  Pondering p;
  play_first_move(p, "hard");
  wait_for_ponder_search(p);
  const std::string other = p.reply == "a7a6" ? "h7h6" : "a7a6";
  const std::size_t sent = p.s.out.size() - 1;
  send(p.s, other);
  const std::size_t answered = wait_for_line(p.s, "move ", sent);
  ASSERT_NE(answered, std::string::npos) << p.s.out;
  EXPECT_TRUE(fresh_search_after(p.s.out.substr(0, answered), sent)) << other << "\n" << p.s.out;
  end_session(p);
}

// Each of these lines stops the ponder search at once: after the answer to
// a ping sent behind it the engine prints nothing and thinks no more.
TEST(PonderSession, LinesThatEndThePonderingStopItAtOnce) {
  for (const char* line : {"force", "new", "undo", "remove", "result 1-0 {White resigns}", "?",
                           "level 0 2 0", "st 2", "sd 3"}) {
    Pondering p;
    play_first_move(p, "hard");
    wait_for_ponder_search(p);
    send(p.s, line);
    send(p.s, "ping 9");
    const std::size_t ponged = wait_for_line(p.s, "pong 9", p.moved);
    ASSERT_NE(ponged, std::string::npos) << line << "\n" << p.s.out;
    const long long spent = cpu_over(p.s, 1000);
    std::printf("[ measured ] after %s: %lld ms of processor time in 1000 ms\n", line, spent);
    EXPECT_LT(spent, 200) << line;
    const std::size_t after = p.s.out.find('\n', ponged);
    // Nothing came after the pong: no thinking line, no move.
    send(p.s, "ping 10");
    const std::size_t second = wait_for_line(p.s, "pong 10", ponged);
    ASSERT_NE(second, std::string::npos) << line << "\n" << p.s.out;
    EXPECT_EQ(second, after + 1) << line << "\n" << p.s.out.substr(ponged);
    EXPECT_EQ(p.s.out.find("\nmove ", p.moved + 1), std::string::npos) << line << "\n" << p.s.out;
    end_session(p);
  }
  // "quit" ends the program while it ponders.
  Pondering p;
  play_first_move(p, "hard");
  wait_for_ponder_search(p);
  send(p.s, "quit");
  EXPECT_EQ(wait_exit(p.s), 0) << p.s.out;
  finish(p.s);
}
