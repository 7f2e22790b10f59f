// Live sessions of the settings a GUI gives the engine: "nopost" and "post",
// the analysis status of ".", and the move overhead under both protocols.
// Times are measured and printed, never asserted.
#include <chrono>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/live_session.h"

namespace {

// A middlegame with no book move, no mate and many sensible moves: only
// time or depth ends the search.
constexpr const char* kMiddlegame =
    "r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2QK2R w KQ - 0 10";

const std::set<std::string> white_first_moves = {
    "a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4", "d2d3", "d2d4", "e2e3", "e2e4",
    "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4", "b1a3", "b1c3", "g1f3", "g1h3"};

void send_all(Session& s, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) send(s, line);
}

// Whether the text holds an xboard thinking line: depth, marker, score.
bool has_thinking_line(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    int depth = 0, score = 0;
    char marker = 0;
    if (std::sscanf(line.c_str(), "%d%c %d", &depth, &marker, &score) == 3 &&
        (marker == '.' || marker == '&' || marker == '+' || marker == '-'))
      return true;
  }
  return false;
}

// The deepest "info depth N" in the text; 0 when there is none.
int deepest_info(const std::string& text) {
  int deepest = 0;
  for (std::size_t at = text.find("info depth "); at != std::string::npos;
       at = text.find("info depth ", at + 1)) {
    const int d = std::atoi(text.c_str() + at + 11);
    if (d > deepest) deepest = d;
  }
  return deepest;
}

long long ms_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t)
      .count();
}

}  // namespace

TEST(PostSession, NopostSilencesTheThinkingLinesAndPostBringsThemBack) {
  Session s;
  start(s);
  send_all(s, {"xboard", "protover 2", "nopost", "sd 5", "force",
               std::string("setboard ") + kMiddlegame, "go", "ping 1"});
  ASSERT_NE(wait_for(s, "pong 1"), std::string::npos) << s.out;
  const std::size_t moved = s.out.find("\nmove ");
  ASSERT_NE(moved, std::string::npos) << s.out;
  const std::size_t features_end = s.out.find("feature done=1");
  EXPECT_FALSE(has_thinking_line(s.out.substr(features_end))) << s.out;
  const std::size_t before = s.out.size();
  send_all(s, {"post", "force", std::string("setboard ") + kMiddlegame, "go", "ping 2"});
  ASSERT_NE(wait_for(s, "pong 2", before), std::string::npos) << s.out;
  EXPECT_TRUE(has_thinking_line(s.out.substr(before))) << s.out;
  send(s, "quit");
  EXPECT_EQ(wait_exit(s), 0);
  finish(s);
}

// "." while analysing is answered at once with the search's figures, and
// the analysis goes on; a position with a single legal move counts one.
TEST(AnalysisStatusSession, DotAnswersStat01WhileTheAnalysisGoesOn) {
  Session s;
  start(s);
  send_all(s, {"xboard", "protover 2", "new", "post", "analyze"});
  const std::size_t deep = wait_for_line(s, " 5.");
  ASSERT_NE(deep, std::string::npos) << s.out;
  send(s, ".");
  const std::size_t first = wait_for_line(s, "stat01: ", deep);
  ASSERT_NE(first, std::string::npos) << s.out;
  long centis = -1, left = -1, total = -1;
  long long nodes = -1;
  int depth = -1;
  char move[16] = "";
  ASSERT_EQ(std::sscanf(line_at(s.out, first).c_str(), "stat01: %ld %lld %d %ld %ld %15s", &centis,
                        &nodes, &depth, &left, &total, move),
            6)
      << line_at(s.out, first);
  EXPECT_GE(centis, 0);
  EXPECT_GT(nodes, 0);
  EXPECT_GE(depth, 5);
  EXPECT_EQ(total, 20);
  EXPECT_GE(left, 0);
  EXPECT_LT(left, total);
  EXPECT_TRUE(white_first_moves.count(move)) << line_at(s.out, first);
  // The analysis was not stopped: a second "." finds it further on.
  send(s, ".");
  const std::size_t second = wait_for_line(s, "stat01: ", first + 1);
  ASSERT_NE(second, std::string::npos) << s.out;
  long long nodes_later = -1;
  int depth_later = -1;
  ASSERT_EQ(std::sscanf(line_at(s.out, second).c_str(), "stat01: %*d %lld %d", &nodes_later,
                        &depth_later),
            2);
  EXPECT_GE(depth_later, depth);
  EXPECT_GE(nodes_later, nodes);

  send_all(s, {"exit", "setboard 4k3/8/8/8/8/8/4r3/K7 w - - 0 1", "analyze"});
  ASSERT_NE(wait_for_line(s, " 1.", second), std::string::npos) << s.out;
  const std::size_t mark = s.out.size() - 1;
  send(s, ".");
  const std::size_t only = wait_for_line(s, "stat01: ", mark);
  ASSERT_NE(only, std::string::npos) << s.out;
  int only_left = -1, only_total = -1;
  char only_move[16] = "";
  ASSERT_EQ(std::sscanf(line_at(s.out, only).c_str(), "stat01: %*d %*d %*d %d %d %15s",
                        &only_left, &only_total, only_move),
            3);
  EXPECT_EQ(only_left, 0);
  EXPECT_EQ(only_total, 1);
  EXPECT_STREQ(only_move, "a1b1");
  send_all(s, {"exit", "quit"});
  EXPECT_EQ(wait_exit(s), 0);
  finish(s);
}

// An overhead as long as the move's whole time leaves the engine its first
// iterations only, under both protocols; 1000 ms of 2 seconds is measured.
TEST(MoveOverheadSession, AnOverheadCutsTheMoveTime) {
  struct Case {
    const char* name;
    std::vector<std::string> setup;
    std::string go;
    const char* reply;
  };
  const std::string fen = kMiddlegame;
  const Case cases[] = {
      {"UCI movetime", {"uci", "setoption name Move Overhead value 5000", "position fen " + fen},
       "go movetime 3000", "bestmove "},
      {"UCI clock", {"uci", "setoption name Move Overhead value 5000", "position fen " + fen},
       "go wtime 20000 btime 20000", "bestmove "},
      {"xboard st",
       {"xboard", "protover 2", "post", "option Move Overhead=5000", "st 3", "force",
        "setboard " + fen},
       "go", "move "},
  };
  for (const Case& c : cases) {
    Session s;
    start(s);
    send_all(s, c.setup);
    const auto sent = std::chrono::steady_clock::now();
    send(s, c.go);
    const std::size_t reply = wait_for_line(s, c.reply);
    ASSERT_NE(reply, std::string::npos) << c.name << "\n" << s.out;
    std::printf("[ measured ] %s, overhead 5000: %lld ms\n", c.name, ms_since(sent));
    // Three seconds reach far deeper; a millisecond does not.
    EXPECT_LT(deepest_info(s.out), 8) << c.name << "\n" << s.out;
    if (std::string(c.reply) == "move ") {
      std::istringstream in(s.out.substr(s.out.find("feature done=1")));
      std::string line;
      int deepest = 0;
      while (std::getline(in, line)) {
        int depth = 0;
        char marker = 0;
        if (std::sscanf(line.c_str(), "%d%c", &depth, &marker) == 2 && marker == '.' && depth > deepest)
          deepest = depth;
      }
      EXPECT_LT(deepest, 8) << c.name << "\n" << s.out;
    }
    send(s, "quit");
    EXPECT_EQ(wait_exit(s), 0) << c.name;
    finish(s);
  }
  for (const char* overhead : {"0", "1000"}) {
    Session s;
    start(s);
    send_all(s, {"uci", std::string("setoption name Move Overhead value ") + overhead,
                 "position fen " + fen});
    const auto sent = std::chrono::steady_clock::now();
    send(s, "go movetime 2000");
    ASSERT_NE(wait_for_line(s, "bestmove "), std::string::npos) << s.out;
    std::printf("[ measured ] go movetime 2000, overhead %s: %lld ms\n", overhead, ms_since(sent));
    send(s, "quit");
    EXPECT_EQ(wait_exit(s), 0);
    finish(s);
  }
}
