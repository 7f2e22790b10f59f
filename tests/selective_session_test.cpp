// Live sessions with the selective search on, set as each protocol sets
// it: under UCI with two threads and with pondering, under xboard in a
// game with two threads and in analysis. Each search answers once, with a
// legal move of the position, and the engine is then idle. The games
// search to a set depth with time to spare: a slow machine (or a sanitizer
// build) must not end them early, before the line waited for.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/live_session.h"

namespace {

constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

const std::set<std::string> white_first_moves = {
    "a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4", "d2d3", "d2d4", "e2e3", "e2e4",
    "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4", "b1a3", "b1c3", "g1f3", "g1h3"};

// The word after `prefix` on the line that starts at `at`.
std::string word_after(const std::string& out, std::size_t at, const std::string& prefix) {
  const std::string line = line_at(out, at);
  const std::size_t end = line.find(' ', prefix.size());
  return line.substr(prefix.size(), end == std::string::npos ? std::string::npos : end - prefix.size());
}

struct SessionCase {
  const char* name;
  std::vector<std::string> setup;
  // Once the search shows this line start, `then` is sent (if any).
  std::string under_way;
  std::string then;
  // The start of the answer's line, which names the move; empty for an
  // analysis, which plays none.
  std::string answer;
  std::string sync;
  std::string synced;
};

}  // namespace

TEST(SelectiveSession, EachProtocolSearchesAndAnswersWithALegalMove) {
  const SessionCase cases[] = {
      {"UCI, two threads",
       {"uci", "setoption name SelectiveSearch value true", "setoption name Threads value 2",
        std::string("position fen ") + kStart, "go depth 4 movetime 60000"},
       "info depth 4", "", "bestmove ", "isready", "readyok"},
      {"UCI pondering",
       {"uci", "setoption name SelectiveSearch value true", std::string("position fen ") + kStart,
        "go ponder wtime 3000 btime 3000"},
       "info depth 6", "ponderhit", "bestmove ", "isready", "readyok"},
      {"xboard game, two threads",
       {"xboard", "protover 2", "option SelectiveSearch=1", "cores 2", "post", "sd 4", "st 60", "force",
        std::string("setboard ") + kStart, "go"},
       " 4", "", "move ", "ping 1", "pong 1"},
      {"xboard analysis",
       {"xboard", "protover 2", "option SelectiveSearch=1", "post", std::string("setboard ") + kStart,
        "analyze"},
       " 8", "exit", "", "ping 2", "pong 2"},
  };
  for (const SessionCase& c : cases) {
    Session s;
    start(s);
    for (const std::string& line : c.setup) send(s, line);
    ASSERT_NE(wait_for_line(s, c.under_way), std::string::npos) << c.name << "\n" << s.out;
    if (!c.then.empty()) send(s, c.then);
    if (!c.answer.empty()) {
      const std::size_t at = wait_for_line(s, c.answer);
      ASSERT_NE(at, std::string::npos) << c.name << "\n" << s.out;
      EXPECT_EQ(white_first_moves.count(word_after(s.out, at, c.answer)), 1u) << c.name << "\n" << s.out;
    }
    send(s, c.sync);
    ASSERT_NE(wait_for(s, c.synced), std::string::npos) << c.name << "\n" << s.out;
    if (!c.answer.empty()) {
      EXPECT_EQ(lines_starting(s.out, c.answer), 1) << c.name << "\n" << s.out;
    }
    send(s, "quit");
    EXPECT_EQ(wait_exit(s), 0) << c.name;
    finish(s);
  }
}
