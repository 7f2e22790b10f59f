// Live sessions at a level: the options and the command set it, a low one
// plays other than its best move now and then and always a legal one, and
// at the full strength the search is exactly the one without a level.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/live_session.h"

namespace {

// Middlegames and endgames with several playable moves each.
const char* const positions[] = {
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2QK2R w KQ - 0 10",
    "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5",
    "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 b - - 0 7",
    "8/5pk1/6p1/3R4/5P2/6K1/r5P1/8 w - - 0 40",
    "2r2rk1/pp1bqppp/2n1pn2/3p4/2PP4/P1N1PN2/1P1BQPPP/2R2RK1 b - - 0 13",
};

// The first move of the last "info depth" line before `at`.
std::string best_before(const std::string& out, std::size_t at) {
  const std::size_t info = out.rfind("info depth ", at);
  if (info == std::string::npos) return "";
  const std::string line = line_at(out, info);
  const std::size_t pv = line.find(" pv ");
  if (pv == std::string::npos) return "";
  return line.substr(pv + 4, line.find(' ', pv + 4) - pv - 4);
}

TEST(StrengthSession, ALowLevelSometimesPlaysOtherThanItsBestAndAlwaysLegally) {
  Session s;
  start(s);
  for (const char* line : {"uci", "setoption name OwnBook value false", "setoption name UCI_LimitStrength value true",
                           "setoption name UCI_Elo value 600"})
    send(s, line);
  int moves = 0, others = 0;
  std::size_t from = 0;
  for (int round = 0; round < 3; ++round) {
    for (const char* fen : positions) {
      send(s, std::string("position fen ") + fen);
      send(s, "go wtime 60000 btime 60000");
      const std::size_t at = wait_for_line(s, "bestmove ", from);
      ASSERT_NE(at, std::string::npos) << s.out.substr(from);
      const std::string played = bestmove_at(s.out, at);
      ++moves;
      if (played != best_before(s.out, at)) ++others;
      // A move the position does not allow would be refused here.
      send(s, std::string("position fen ") + fen + " moves " + played);
      send(s, "isready");
      const std::size_t ready = wait_for_line(s, "readyok", at);
      ASSERT_NE(ready, std::string::npos);
      EXPECT_EQ(s.out.find("illegal move", at), std::string::npos) << fen << " " << played;
      from = ready;
    }
  }
  EXPECT_GT(others, 0) << "of " << moves << " moves";
  EXPECT_LT(others, moves);
  send(s, "quit");
  EXPECT_EQ(wait_exit(s), 0);
  finish(s);
}

// The nodes of the last info line of a "go depth D" after `settings`,
// and the move found.
struct Searched {
  std::string nodes, move;
};

Searched search_after(const std::vector<std::string>& settings, int depth) {
  Session s;
  start(s);
  send(s, "uci");
  for (const std::string& line : settings) send(s, line);
  send(s, std::string("position fen ") + positions[1]);
  send(s, "go depth " + std::to_string(depth));
  const std::size_t at = wait_for_line(s, "bestmove ");
  const std::size_t info = s.out.rfind("info depth " + std::to_string(depth) + " ", at);
  Searched result{"no search", ""};
  if (at != std::string::npos && info != std::string::npos) {
    const std::string line = line_at(s.out, info);
    const std::size_t nodes = line.find(" nodes ");
    result = {line.substr(nodes, line.find(" nps ") - nodes), line_at(s.out, at)};
  }
  send(s, "quit");
  wait_exit(s);
  finish(s);
  return result;
}

std::string search_without_level(const std::vector<std::string>& settings) {
  const Searched found = search_after(settings, 6);
  return found.move + " after" + found.nodes;
}

TEST(StrengthSession, TheFullStrengthSearchesAsWithoutALevel) {
  const std::string plain = search_without_level({});
  ASSERT_NE(plain, " afterno search");
  EXPECT_EQ(search_without_level({"setoption name UCI_Elo value 800"}), plain);
  EXPECT_EQ(search_without_level({"setoption name UCI_LimitStrength value true",
                                  "setoption name UCI_Elo value 2000"}),
            plain);
  EXPECT_EQ(search_without_level({"setoption name UCI_LimitStrength value true",
                                  "setoption name UCI_LimitStrength value false"}),
            plain);
}

// A level plays as it was measured, with the classic search, whatever
// SelectiveSearch says; its choice among the candidates is its own.
TEST(StrengthSession, ALevelSearchesClassicallyWithTheSelectiveSearchOn) {
  const std::vector<std::string> level = {"setoption name UCI_LimitStrength value true",
                                          "setoption name UCI_Elo value 1800"};
  const std::vector<std::string> selective = {level[0], level[1], "setoption name SelectiveSearch value true"};
  const Searched classic = search_after(level, 4);
  ASSERT_NE(classic.nodes, "no search");
  EXPECT_EQ(search_after(selective, 4).nodes, classic.nodes);
  EXPECT_NE(search_after({"setoption name SelectiveSearch value true"}, 4).nodes,
            search_after({}, 4).nodes);
}

// The node count of the last thinking line ("D.  SCORE TIME NODES ..." or
// with a mark of a new best move) before `end`; -1 when there is none.
long long last_thinking_nodes(const std::string& out, std::size_t end) {
  long long last = -1;
  for (std::size_t at = 0; at < end; at = out.find('\n', at) + 1) {
    int depth = 0, score = 0;
    char mark = 0;
    long time = 0;
    long long nodes = 0;
    if (std::sscanf(out.c_str() + at, "%d%c %d %ld %lld", &depth, &mark, &score, &time, &nodes) == 5 &&
        std::strchr(".&+-", mark))
      last = nodes;
    if (out.find('\n', at) == std::string::npos) break;
  }
  return last;
}

// At the lowest level a node limit of a few thousand ends each search,
// whether the console or xboard set the level.
TEST(StrengthSession, TheCommandAndTheXboardOptionsSetALevel) {
  struct Case {
    std::vector<std::string> lines;
    const char* moved;
  };
  const Case cases[] = {
      {{"strength 600", "book off", "go"}, "My move is: "},
      {{"xboard", "protover 2", "option UCI_LimitStrength=1", "option UCI_Elo=600", "new", "post", "level 0 1 0",
        std::string("setboard ") + positions[1], "go"},
       "move "},
  };
  for (const Case& c : cases) {
    Session s;
    start(s);
    for (const std::string& line : c.lines) send(s, line);
    const std::size_t at = wait_for_line(s, c.moved);
    ASSERT_NE(at, std::string::npos) << s.out;
    const long long nodes = last_thinking_nodes(s.out, at);
    EXPECT_GT(nodes, 0) << s.out;
    EXPECT_LT(nodes, 20000) << s.out;
    send(s, "quit");
    EXPECT_EQ(wait_exit(s), 0);
    finish(s);
  }
}

}  // namespace
