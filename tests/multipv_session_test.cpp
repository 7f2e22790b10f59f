// Live sessions with several variations asked for (MultiPV): each finished
// iteration reports that many lines, each of another root move, best
// first, and the move played is the first's; under UCI, under xboard and
// at the console.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/live_session.h"

namespace {

struct Variation {
  int number = 0;  // from 1; 0 where the protocol gives none
  int score = 0;   // mates far above and below every other score
  std::string move;
  int plies = 0;  // of its line
};

using VariationsByDepth = std::map<int, std::vector<Variation>>;

constexpr int MATE_RANK = 100000;

// "info depth D seldepth S multipv K score cp X|mate M ... pv MOVE ...";
// false for a line of another shape.
bool read_uci_variation(const std::string& line, int& depth, Variation& v) {
  int seldepth = 0, value = 0;
  char kind[8] = "";
  if (std::sscanf(line.c_str(), "info depth %d seldepth %d multipv %d score %7s %d", &depth, &seldepth,
                  &v.number, kind, &value) != 5)
    return false;
  const std::string k = kind;
  if (k != "cp" && k != "mate") return false;
  v.score = k == "cp" ? value : value > 0 ? MATE_RANK - value : -MATE_RANK - value;
  const std::size_t pv = line.find(" pv ");
  if (pv == std::string::npos) return false;
  v.move = line.substr(pv + 4, line.find(' ', pv + 4) - pv - 4);
  for (std::size_t at = pv + 3; at != std::string::npos; at = line.find(' ', at + 1)) ++v.plies;
  return !v.move.empty();
}

// A thinking line "D.  SCORE TIME NODES MOVE ..." of xboard and the console.
bool read_thinking_variation(const std::string& line, int& depth, Variation& v) {
  long time = 0;
  long long nodes = 0;
  char move[8] = "";
  if (std::sscanf(line.c_str(), "%d. %d %ld %lld %7s", &depth, &v.score, &time, &nodes, move) != 5)
    return false;
  v.move = move;
  return true;
}

VariationsByDepth uci_variations(const std::string& out) {
  VariationsByDepth found;
  for (std::size_t at = out.find("info depth "); at != std::string::npos; at = out.find("info depth ", at + 1)) {
    int depth = 0;
    Variation v;
    EXPECT_TRUE(read_uci_variation(line_at(out, at), depth, v)) << line_at(out, at);
    found[depth].push_back(v);
  }
  return found;
}

// The thinking lines of out[from, to).
VariationsByDepth thinking_variations(const std::string& out, std::size_t from, std::size_t to) {
  VariationsByDepth found;
  for (std::size_t at = from; at < to && at != std::string::npos; at = out.find('\n', at) + 1) {
    const std::string line = line_at(out, at);
    int depth = 0;
    Variation v;
    if (read_thinking_variation(line, depth, v)) found[depth].push_back(v);
    if (out.find('\n', at) == std::string::npos) break;
  }
  return found;
}

// Each depth's lines: `lines` of them, numbered in order where the
// protocol numbers them, each of another move, scores falling.
void expect_best_first(const VariationsByDepth& found, int deepest, std::size_t lines, const std::string& out) {
  for (int depth = 1; depth <= deepest; ++depth) {
    const auto it = found.find(depth);
    ASSERT_NE(it, found.end()) << "depth " << depth << "\n" << out;
    const std::vector<Variation>& v = it->second;
    ASSERT_EQ(v.size(), lines) << "depth " << depth << "\n" << out;
    for (std::size_t k = 0; k < v.size(); ++k) {
      if (v[k].number != 0) {
        EXPECT_EQ(v[k].number, static_cast<int>(k + 1)) << "depth " << depth;
      }
      for (std::size_t j = 0; j < k; ++j) {
        EXPECT_NE(v[j].move, v[k].move) << "depth " << depth << "\n" << out;
        EXPECT_GE(v[j].score, v[k].score) << "depth " << depth << "\n" << out;
      }
    }
  }
}

// A middlegame position out of the book, so that the search runs.
const char* const middlegame = "position startpos moves e2e4 c7c5 g1f3 d7d6 b1c3";

TEST(MultiPvSession, UciGivesThreeDistinctMovesBestFirstAtEachDepth) {
  for (const char* threads : {"1", "2"}) {
    Session s;
    start(s);
    for (const std::string& line : {std::string("uci"), std::string("setoption name Threads value ") + threads,
                                   std::string("setoption name MultiPV value 3"), std::string(middlegame),
                                   std::string("go depth 6")})
      send(s, line);
    const std::size_t best = wait_for_line(s, "bestmove ");
    ASSERT_NE(best, std::string::npos) << s.out;
    const VariationsByDepth found = uci_variations(s.out);
    expect_best_first(found, 6, 3, s.out);
    EXPECT_EQ(found.rbegin()->first, 6);
    // Each is searched as a line of its own, not left with the bound the
    // search of the best gave it.
    for (int depth = 3; depth <= 6; ++depth)
      for (const Variation& v : found.at(depth)) EXPECT_GE(v.plies, 3) << "depth " << depth << "\n" << s.out;
    EXPECT_EQ(bestmove_at(s.out, best), found.at(6)[0].move) << s.out;
    send(s, "quit");
    EXPECT_EQ(wait_exit(s), 0);
    finish(s);
  }
}

struct FewMovesCase {
  const char* position;
  std::size_t lines;  // of the 4 asked for
  const char* first;  // the move of line 1 at the last depth, "" for any
};

// Fewer legal moves than lines asked for give a line each, the moves that
// leave the king attacked none; a mate stays the first line, and is played.
TEST(MultiPvSession, UciLinesAreTheLegalMovesAndAMateComesFirst) {
  const FewMovesCase cases[] = {
      // Kg1 is attacked by the pawn: only Kg2 and Kxh2 are legal.
      {"position fen k7/8/8/8/8/8/7p/7K w - - 0 1", 2, ""},
      {"position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", 4, "a1a8"},
  };
  for (const FewMovesCase& c : cases) {
    Session s;
    start(s);
    for (const char* line : {"uci", "setoption name MultiPV value 4", c.position, "go depth 4"}) send(s, line);
    const std::size_t best = wait_for_line(s, "bestmove ");
    ASSERT_NE(best, std::string::npos) << s.out;
    const VariationsByDepth found = uci_variations(s.out);
    const int deepest = found.empty() ? 0 : found.rbegin()->first;
    ASSERT_GE(deepest, 1) << s.out;
    expect_best_first(found, deepest, c.lines, s.out);
    const std::string first = found.at(deepest)[0].move;
    if (*c.first) {
      EXPECT_EQ(first, c.first) << s.out;
    }
    EXPECT_EQ(bestmove_at(s.out, best), first) << s.out;
    send(s, "quit");
    EXPECT_EQ(wait_exit(s), 0);
    finish(s);
  }
}

TEST(MultiPvSession, XboardAnalysisShowsEachVariationAsAThinkingLine) {
  Session s;
  start(s);
  for (const char* line : {"xboard", "protover 2", "option MultiPV=3", "new", "force", "e2e4", "c7c5", "g1f3",
                           "d7d6", "b1c3", "post", "analyze"})
    send(s, line);
  const std::size_t started = s.out.size();
  // Depth 6's first line: every line of depth 5 has come before it.
  const std::size_t deeper = wait_for_line(s, " 6. ", started);
  ASSERT_NE(deeper, std::string::npos) << s.out;
  send(s, "exit");
  send(s, "quit");
  EXPECT_EQ(wait_exit(s), 0);
  expect_best_first(thinking_variations(s.out, started, deeper), 5, 3, s.out);
  finish(s);
}

TEST(MultiPvSession, ConsolePlaysTheFirstOfItsVariations) {
  Session s;
  start(s);
  for (const char* line : {"multipv 2", "book off", "sd 4"}) send(s, line);
  const std::size_t started = s.out.size();
  send(s, "go");
  const std::size_t moved = wait_for(s, "My move is: ", started);
  ASSERT_NE(moved, std::string::npos) << s.out;
  const VariationsByDepth found = thinking_variations(s.out, started, moved);
  expect_best_first(found, 4, 2, s.out);
  EXPECT_EQ(line_at(s.out, moved), "My move is: " + found.at(4)[0].move) << s.out;
  send(s, "quit");
  EXPECT_EQ(wait_exit(s), 0);
  finish(s);
}

}  // namespace
