// Live sessions with four search threads, set as each front end sets them:
// UCI's Threads option, xboard's and the console's "cores". A search ended
// mid-way answers once, with a legal move, and the engine is then idle; a
// thread count the engine cannot take is refused and the setting stays.
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/live_session.h"

namespace {

const std::set<std::string> white_first_moves = {
    "a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4", "d2d3", "d2d4", "e2e3", "e2e4",
    "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4", "b1a3", "b1c3", "g1f3", "g1h3"};

const std::set<std::string> black_replies_to_e4 = {
    "a7a6", "a7a5", "b7b6", "b7b5", "c7c6", "c7c5", "d7d6", "d7d5", "e7e6", "e7e5",
    "f7f6", "f7f5", "g7g6", "g7g5", "h7h6", "h7h5", "b8a6", "b8c6", "g8f6", "g8h6"};

// A guard against a helper that does not stop, which would keep the
// engine's thread waiting for it long past any iteration's end; the engine
// answers in milliseconds (in the ThreadSanitizer build, in well under a
// second).
constexpr long long STOP_GUARD_MS = 10000;

long long ms_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t)
      .count();
}

// The word after `prefix` on the line that starts at `at`.
std::string word_after(const std::string& out, std::size_t at, const std::string& prefix) {
  const std::string line = line_at(out, at);
  const std::size_t end = line.find(' ', prefix.size());
  return line.substr(prefix.size(), end == std::string::npos ? std::string::npos : end - prefix.size());
}

struct StopCase {
  const char* name;
  // Sets four threads and starts a search of the initial position with no
  // end of its own.
  std::vector<std::string> setup;
  // The start of a line that shows the search deep under way.
  std::string deep;
  std::string stop;
  // The start of the answer's line.
  std::string answer;
  // A line answered once every earlier line has been handled, and its answer.
  std::string sync;
  std::string synced;
};

TEST(ParallelSession, AStoppedFourThreadSearchAnswersOnceWithALegalMove) {
  const StopCase cases[] = {
      {"uci",
       {"uci", "setoption name Threads value 4", "setoption name OwnBook value false", "isready",
        "position startpos", "go infinite"},
       "info depth 6 ",
       "stop",
       "bestmove ",
       "isready",
       "readyok"},
      {"xboard",
       {"xboard", "protover 2", "cores 4", "new", "book", "st 300", "post", "go"},
       " 6.",
       "?",
       "move ",
       "ping 1",
       "pong 1"},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    start(s);
    for (const std::string& line : c.setup) send(s, line);
    const std::size_t deep = wait_for_line(s, c.deep);
    ASSERT_NE(deep, std::string::npos) << s.out;
    EXPECT_GE(thread_count_of(s), 4);
    EXPECT_EQ(lines_starting(s.out, c.answer), 0) << "an answer before the stop\n" << s.out;
    const auto sent = std::chrono::steady_clock::now();
    send(s, c.stop);
    const std::size_t answer = wait_for_line(s, c.answer, deep);
    ASSERT_NE(answer, std::string::npos) << s.out;
    EXPECT_LT(ms_since(sent), STOP_GUARD_MS);
    EXPECT_TRUE(white_first_moves.count(word_after(s.out, answer, c.answer))) << s.out;
    // Two rounds of the sync line: whatever the engine wrote after its
    // answer has arrived by the second reply.
    send(s, c.sync);
    const std::size_t first = wait_for_line(s, c.synced, answer);
    ASSERT_NE(first, std::string::npos) << s.out;
    send(s, c.sync);
    const std::size_t second = wait_for_line(s, c.synced, first + 1);
    ASSERT_NE(second, std::string::npos) << s.out;
    EXPECT_EQ(lines_starting(s.out, c.answer), 1) << s.out;
    EXPECT_EQ(line_at(s.out, answer + line_at(s.out, answer).size() + 1), c.synced)
        << "only the sync's reply follows the answer\n" << s.out;
    send(s, "quit");
    EXPECT_EQ(wait_exit(s), 0) << s.out;
    finish(s);
  }
}

// At the console, four threads think through the engine's turn and play its
// reply; the setting is still four afterwards.
TEST(ParallelSession, TheConsoleRepliesAtFourThreads) {
  Session s;
  start(s);
  for (const char* line : {"cores 4", "book", "sd 7", "e2e4"}) send(s, line);
  const std::size_t reply = wait_for(s, "My move is: ");
  ASSERT_NE(reply, std::string::npos) << s.out;
  ASSERT_NE(wait_for(s, "\n", reply), std::string::npos) << s.out;
  EXPECT_TRUE(black_replies_to_e4.count(word_after(s.out, reply, "My move is: "))) << s.out;
  EXPECT_GE(thread_count_of(s), 4);
  const std::size_t from = s.out.size();
  send(s, "cores 0");
  EXPECT_NE(wait_for(s, "it keeps 4\n", from), std::string::npos) << s.out;
  send(s, "quit");
  EXPECT_EQ(wait_exit(s), 0) << s.out;
  finish(s);
}

// A session in one of the modes, its thread count set to 3, and a line
// answered once every earlier line has been handled.
struct Mode {
  std::vector<std::string> setup;
  std::string sync;
  std::string synced;
};

struct RefusalCase {
  const Mode* mode;
  std::string bad;
  std::string message;
};

// A count that is no whole number from 1 up is refused with its message,
// and the setting stays: the engine keeps the threads it runs. (A count
// above the most is that most, not tried: 256 threads for a test.)
TEST(ParallelSession, ABadThreadCountIsRefusedAndTheSettingStays) {
  const Mode console_mode{{"cores 3"}, "ping 7", "pong 7"};
  const Mode xboard_mode{{"xboard", "protover 2", "cores 3"}, "ping 7", "pong 7"};
  const Mode uci_mode{{"uci", "setoption name Threads value 3"}, "isready", "readyok"};
  const Mode* const console = &console_mode;
  const Mode* const xboard = &xboard_mode;
  const Mode* const uci = &uci_mode;
  const RefusalCase cases[] = {
      {console, "cores 0", "cores takes a number of threads from 1 to 256; it keeps 3"},
      {console, "cores x", "cores takes a number of threads from 1 to 256; it keeps 3"},
      {console, "cores", "cores takes a number of threads from 1 to 256; it keeps 3"},
      {xboard, "cores 0", "Error (cores takes a number from 1 to 256): cores 0"},
      {xboard, "cores -2", "Error (cores takes a number from 1 to 256): cores -2"},
      {xboard, "option Threads=x", "Error (Threads takes a number from 1 to 256): option Threads=x"},
      {uci, "setoption name Threads value abc",
       "info string Threads takes a number from 1 to 256, not \"abc\"; it keeps 3"},
      {uci, "setoption name Threads value 0",
       "info string Threads takes a number from 1 to 256, not \"0\"; it keeps 3"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.bad);
    Session s;
    start(s);
    for (const std::string& line : c.mode->setup) send(s, line);
    send(s, c.mode->sync);
    const std::size_t set = wait_for(s, c.mode->synced);
    ASSERT_NE(set, std::string::npos) << s.out;
    EXPECT_EQ(s.out.find(c.message), std::string::npos) << "refused before the bad line\n" << s.out;
    const int threads = thread_count_of(s);
    EXPECT_GE(threads, 3);
    send(s, c.bad);
    send(s, c.mode->sync);
    const std::size_t synced = wait_for(s, c.mode->synced, set + 1);
    ASSERT_NE(synced, std::string::npos) << s.out;
    const std::size_t message = s.out.find(c.message, set);
    EXPECT_NE(message, std::string::npos) << s.out;
    EXPECT_LT(message, synced) << s.out;
    EXPECT_EQ(thread_count_of(s), threads) << "the engine's threads changed";
    send(s, "quit");
    EXPECT_EQ(wait_exit(s), 0) << s.out;
    finish(s);
  }
}

}  // namespace
