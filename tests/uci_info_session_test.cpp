// Live UCI sessions: the fields of the info lines a GUI shows while the
// engine thinks.
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "tests/live_session.h"

namespace {

// The depth and seldepth of a line "info depth D seldepth S score ...";
// false for a line of another shape.
bool read_depths(const std::string& line, int& depth, int& seldepth) {
  int end = 0;
  return std::sscanf(line.c_str(), "info depth %d seldepth %d score %n", &depth, &seldepth,
                     &end) == 2 &&
         end > 0;
}

// Whether the line is "info currmove MOVE currmovenumber K", MOVE in
// coordinate form and K from 1, with nothing after it.
bool is_currmove_line(const std::string& line) {
  char move[8] = "";
  int number = 0, end = 0;
  if (std::sscanf(line.c_str(), "info currmove %7s currmovenumber %d%n", move, &number, &end) != 2 ||
      static_cast<std::size_t>(end) != line.size() || number < 1)
    return false;
  const std::size_t n = std::strlen(move);
  const bool squares = n >= 4 && move[0] >= 'a' && move[0] <= 'h' && move[1] >= '1' &&
                       move[1] <= '8' && move[2] >= 'a' && move[2] <= 'h' && move[3] >= '1' &&
                       move[3] <= '8';
  return squares && (n == 4 || (n == 5 && std::strchr("qrbn", move[4]) != nullptr));
}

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
    int lines = 0, deepest = 0;
    for (std::size_t at = s.out.find("info depth "); at != std::string::npos;
         at = s.out.find("info depth ", at + 1)) {
      const std::string line = line_at(s.out, at);
      int depth = 0, seldepth = 0;
      ASSERT_TRUE(read_depths(line, depth, seldepth)) << line;
      EXPECT_GE(seldepth, depth) << line;
      if (depth > deepest) deepest = depth;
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
  for (std::size_t at : {first, second})
    EXPECT_TRUE(is_currmove_line(line_at(s.out, at))) << line_at(s.out, at);
  send(s, "quit");
  EXPECT_EQ(wait_exit(s), 0);
  finish(s);
}

}  // namespace
