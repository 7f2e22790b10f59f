// Live UCI sessions: the fields of the info lines a GUI shows while the
// engine thinks.
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "tests/live_session.h"

namespace {

// A middlegame position out of the book, so that the search runs.
const char* const middlegame = "position startpos moves e2e4 c7c5 g1f3 d7d6 b1c3";

// Every "info depth" line has a seldepth right after its depth, never
// below it, on one thread as on several.
TEST(UciInfoSession, SeldepthFollowsTheDepthAndReachesIt) {
  for (const char* threads : {"1", "3"}) {
    Session s;
    start(s);
    send(s, "uci");
    send(s, std::string("setoption name Threads value ") + threads);
    send(s, middlegame);
    send(s, "go depth 7");
    ASSERT_NE(wait_for_line(s, "bestmove "), std::string::npos) << s.out;
    const std::regex info("info depth (\\d+) seldepth (\\d+) score ");
    int lines = 0, deepest = 0;
    for (std::size_t at = s.out.find("info depth "); at != std::string::npos;
         at = s.out.find("info depth ", at + 1)) {
      const std::string line = line_at(s.out, at);
      std::smatch m;
      ASSERT_TRUE(std::regex_search(line, m, info)) << line;
      EXPECT_GE(std::stoi(m[2]), std::stoi(m[1])) << line;
      if (std::stoi(m[1]) > deepest) deepest = std::stoi(m[1]);
      ++lines;
    }
    EXPECT_GT(lines, 0) << s.out;
    EXPECT_EQ(deepest, 7) << s.out;
    send(s, "quit");
    EXPECT_EQ(wait_exit(s), 0);
    finish(s);
  }
}

// A search longer than a second names each root move it starts, with its
// number in the root list; a short one does not.
TEST(UciInfoSession, CurrmoveAppearsOnceTheSearchHasRunASecond) {
  Session s;
  start(s);
  for (const char* line : {"uci", "setoption name Threads value 2", middlegame, "go depth 2"}) send(s, line);
  const std::size_t short_end = wait_for_line(s, "bestmove ");
  ASSERT_NE(short_end, std::string::npos) << s.out;
  EXPECT_EQ(s.out.find("currmove"), std::string::npos) << s.out;

  send(s, "go infinite");
  const std::size_t first = wait_for_line(s, "info currmove ", short_end);
  ASSERT_NE(first, std::string::npos) << s.out;
  const std::size_t second = wait_for_line(s, "info currmove ", first + 1);
  ASSERT_NE(second, std::string::npos) << s.out;
  send(s, "stop");
  ASSERT_NE(wait_for_line(s, "bestmove ", second), std::string::npos) << s.out;
  const std::regex currmove("info currmove [a-h][1-8][a-h][1-8][qrbn]? currmovenumber [1-9]\\d*");
  for (std::size_t at : {first, second})
    EXPECT_TRUE(std::regex_match(line_at(s.out, at), currmove)) << line_at(s.out, at);
  send(s, "quit");
  EXPECT_EQ(wait_exit(s), 0);
  finish(s);
}

}  // namespace
