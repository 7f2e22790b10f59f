// Live sessions: a search stopped inside an iteration, by "?" under xboard
// and by "stop" under UCI, reports nothing for the iteration it did not
// finish. A GUI shows every line that marks a finished depth as that depth's
// line; one without its moves is shown as a finished depth with no line.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/live_session.h"

namespace {

// The thinking lines (xboard) between `from` and the engine's move.
std::vector<std::string> thinking_lines(const std::string& out, std::size_t from,
                                        std::size_t to) {
  std::vector<std::string> lines;
  for (std::size_t at = out.find('\n', from); at != std::string::npos && at < to;
       at = out.find('\n', at + 1)) {
    const std::string line = line_at(out, at + 1);
    // "%2d%c  " opens a thinking line: the depth, then its marker.
    if (line.size() > 3 && line[1] >= '0' && line[1] <= '9' && line[3] == ' ' &&
        std::string(".&+-").find(line[2]) != std::string::npos)
      lines.push_back(line);
  }
  return lines;
}

// The moves after the fifth field of a thinking line.
std::string moves_of(const std::string& line) { return line.size() > 27 ? line.substr(27) : ""; }

}  // namespace

// Iteration 8 from the initial position takes a good part of a second and
// iteration 9 longer: a "?" sent once depth 8 is done stops the engine early
// in iteration 9, inside its first root move.
TEST(StoppedIteration, XboardMoveNowLeavesNoLineWithoutMoves) {
  Session s;
  start(s);
  for (const char* line : {"xboard", "protover 2", "new", "book", "st 300", "post", "go"})
    send(s, line);
  const std::size_t eight = wait_for_line(s, " 8. ");
  ASSERT_NE(eight, std::string::npos) << s.out;
  send(s, "?");
  const std::size_t moved = wait_for_line(s, "move ", eight);
  ASSERT_NE(moved, std::string::npos) << s.out;
  for (const std::string& line : thinking_lines(s.out, 0, moved))
    EXPECT_FALSE(moves_of(line).empty())
        << "a line without its moves: \"" << line << "\"\n" << s.out;
  send(s, "quit");
  EXPECT_EQ(wait_exit(s), 0);
  finish(s);
}

// The same under UCI: every info line with a depth carries its line.
TEST(StoppedIteration, UciStopLeavesNoInfoLineWithoutItsVariation) {
  Session s;
  start(s);
  for (const char* line : {"uci", "setoption name OwnBook value false", "isready",
                           "position startpos", "go infinite"})
    send(s, line);
  const std::size_t eight = wait_for_line(s, "info depth 8 ");
  ASSERT_NE(eight, std::string::npos) << s.out;
  send(s, "stop");
  const std::size_t best = wait_for_line(s, "bestmove ", eight);
  ASSERT_NE(best, std::string::npos) << s.out;
  for (std::size_t at = s.out.find("\ninfo depth "); at != std::string::npos && at < best;
       at = s.out.find("\ninfo depth ", at + 1)) {
    const std::string line = line_at(s.out, at + 1);
    EXPECT_NE(line.find(" pv "), std::string::npos) << "no variation: \"" << line << "\"";
  }
  send(s, "quit");
  EXPECT_EQ(wait_exit(s), 0);
  finish(s);
}
