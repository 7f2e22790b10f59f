// Live sessions: the root moves a GUI tells the engine to consider (UCI
// "searchmoves") or to leave out (xboard "exclude" and "include").
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/live_session.h"

namespace {

// White mates at once with d1d8; every other move leaves a rook ahead.
const char* const mate_fen = "6k1/5ppp/8/8/8/8/8/3R2K1 w - - 0 1";

std::string best_move(const Session& s, std::size_t from) {
  const std::size_t at = s.out.find("bestmove ", from);
  if (at == std::string::npos) return "";
  const std::size_t end = s.out.find_first_of(" \n", at + 9);
  return s.out.substr(at + 9, end - at - 9);
}

struct SearchmovesCase {
  const char* threads;
  const char* go;
  std::set<std::string> allowed;  // the best move is one of these
  const char* says;               // an "info string" before it, or ""
};

TEST(RootMovesSession, SearchmovesKeepsTheBestMoveAmongTheMovesGiven) {
  const std::vector<SearchmovesCase> cases = {
      {"1", "go depth 5 searchmoves d1d2 d1e1", {"d1d2", "d1e1"}, ""},
      {"3", "go depth 6 searchmoves d1d2 d1e1 g1h1", {"d1d2", "d1e1", "g1h1"}, ""},
      {"1", "go depth 5 searchmoves d1d8 g1g2", {"d1d8"}, ""},
      // A word of "go" ends the moves: the depth after them still counts.
      {"1", "go searchmoves g1g2 g1f1 depth 4", {"g1g2", "g1f1"}, ""},
      {"1", "go depth 4 searchmoves D1E1 g1h1", {"d1e1", "g1h1"}, ""},
      // A word that names no legal move is refused and left out.
      {"1", "go depth 4 searchmoves d1d9 g1h1", {"g1h1"},
       "info string searchmoves: d1d9 is no legal move here; left out"},
      // No move to search: answered as a position without a legal move.
      {"1", "go depth 4 searchmoves", {"0000"}, ""},
      {"1", "go depth 4 searchmoves e2e4", {"0000"},
       "info string searchmoves: e2e4 is no legal move here; left out"},
  };
  for (const SearchmovesCase& c : cases) {
    Session s;
    start(s);
    send(s, "uci");
    send(s, std::string("setoption name Threads value ") + c.threads);
    send(s, std::string("position fen ") + mate_fen);
    send(s, c.go);
    ASSERT_NE(wait_for_line(s, "bestmove "), std::string::npos) << c.go << "\n" << s.out;
    const std::string best = best_move(s, 0);
    EXPECT_TRUE(c.allowed.count(best)) << c.go << ": " << best << "\n" << s.out;
    if (c.says[0]) {
      EXPECT_NE(s.out.find(c.says), std::string::npos) << c.go << "\n" << s.out;
    }
    // The restriction is the one go's: the next search has every move.
    send(s, "go depth 3");
    ASSERT_NE(wait_for_line(s, "bestmove ", s.out.find("bestmove ") + 1), std::string::npos) << s.out;
    EXPECT_EQ(best_move(s, s.out.find("bestmove ") + 1), "d1d8") << c.go << "\n" << s.out;
    send(s, "quit");
    EXPECT_EQ(wait_exit(s), 0);
    finish(s);
  }
}

// From the initial position, where the book has moves, a restricted search
// still plays one of the moves allowed.
TEST(RootMovesSession, TheBookStaysOutOfARestrictedSearch) {
  Session uci;
  start(uci);
  for (const char* line : {"uci", "position startpos", "go depth 3 searchmoves a2a3 h2h3"}) send(uci, line);
  ASSERT_NE(wait_for_line(uci, "bestmove "), std::string::npos) << uci.out;
  const std::string best = best_move(uci, 0);
  EXPECT_TRUE(best == "a2a3" || best == "h2h3") << uci.out;
  send(uci, "quit");
  EXPECT_EQ(wait_exit(uci), 0);
  finish(uci);

  Session xb;
  start(xb);
  for (const char* line : {"xboard", "protover 2", "new", "sd 3", "exclude all", "include a2a3", "white", "go"})
    send(xb, line);
  ASSERT_NE(wait_for_line(xb, "move "), std::string::npos) << xb.out;
  EXPECT_EQ(engine_move(xb), "a2a3") << xb.out;
  send(xb, "quit");
  EXPECT_EQ(wait_exit(xb), 0);
  finish(xb);
}

// An xboard session in force mode at the mating position.
void start_xboard_at_mate(Session& s) {
  start(s);
  for (const char* line : {"xboard", "protover 2", "new", "force", "post", "sd 5"}) send(s, line);
  send(s, std::string("setboard ") + mate_fen);
}

struct ExcludeCase {
  std::vector<const char*> lines;  // sent before "go"
  std::set<std::string> allowed;   // the engine's move is one of these
  const char* says;                // a reply to one of the lines, or ""
};

TEST(RootMovesSession, ExcludeAndIncludeRestrictTheEnginesMove) {
  const std::vector<ExcludeCase> cases = {
      {{"exclude d1d8"}, {}, ""},
      {{"exclude all", "include d1d2", "include g1h1"}, {"d1d2", "g1h1"}, ""},
      {{"exclude d1d8", "include d1d8"}, {"d1d8"}, ""},
      {{"exclude d1d8", "include all"}, {"d1d8"}, ""},
      // A move that is not legal here is refused and changes nothing.
      {{"exclude e2e4"}, {"d1d8"}, "Illegal move: e2e4"},
      {{"exclude all", "include d1d2", "include d1d1"}, {"d1d2"}, "Illegal move: d1d1"},
      // A new position drops the set.
      {{"exclude d1d8", "new", "force", "setboard 6k1/5ppp/8/8/8/8/8/3R2K1 w - - 0 1"}, {"d1d8"}, ""},
      // A set without moves is not applied: the engine has a move to make.
      {{"exclude all"}, {"d1d8"}, ""},
  };
  for (const ExcludeCase& c : cases) {
    Session s;
    start_xboard_at_mate(s);
    std::string told;
    for (const char* line : c.lines) {
      send(s, line);
      told += std::string(line) + "; ";
    }
    send(s, "go");
    ASSERT_NE(wait_for_line(s, "move "), std::string::npos) << told << "\n" << s.out;
    const std::string move = engine_move(s);
    if (c.allowed.empty()) {
      EXPECT_TRUE(move != "d1d8" && move.size() == 4) << told << move << "\n" << s.out;
    } else {
      EXPECT_TRUE(c.allowed.count(move)) << told << move << "\n" << s.out;
    }
    if (c.says[0]) {
      EXPECT_NE(s.out.find(c.says), std::string::npos) << told << "\n" << s.out;
    }
    send(s, "quit");
    EXPECT_EQ(wait_exit(s), 0);
    finish(s);
  }
}

// The moves of a thinking line ("depth. score time nodes moves...").
std::string first_pv_move(const std::string& line) {
  std::size_t p = 0;
  for (int field = 0; field < 4; ++field) {
    while (p < line.size() && line[p] == ' ') ++p;
    while (p < line.size() && line[p] != ' ') ++p;
  }
  while (p < line.size() && line[p] == ' ') ++p;
  return line.substr(p, 4);
}

// In analysis each change of the set starts the search again over the
// moves it leaves.
TEST(RootMovesSession, ExcludeAndIncludeRestrictTheAnalysis) {
  Session s;
  start_xboard_at_mate(s);
  send(s, "analyze");
  std::size_t at = wait_for_line(s, " 1. ");
  ASSERT_NE(at, std::string::npos) << s.out;
  EXPECT_EQ(first_pv_move(line_at(s.out, at)), "d1d8") << s.out;

  send(s, "exclude d1d8");
  // The next analysis starts at depth 1 again; its lines leave d1d8 out
  // until it is included.
  const std::size_t excluded = s.out.size() - 1;
  const std::size_t deep = wait_for_line(s, " 4. ", excluded);
  ASSERT_NE(deep, std::string::npos) << s.out;
  for (at = s.out.find("\n ", excluded); at != std::string::npos && at < deep; at = s.out.find("\n ", at + 1))
    EXPECT_NE(first_pv_move(line_at(s.out, at + 1)), "d1d8") << s.out.substr(excluded);

  send(s, "include all");
  const std::size_t included = s.out.size() - 1;
  at = wait_for_line(s, " 1. ", included);
  ASSERT_NE(at, std::string::npos) << s.out;
  EXPECT_EQ(first_pv_move(line_at(s.out, at)), "d1d8") << s.out.substr(included);
  send(s, "exit");
  send(s, "quit");
  EXPECT_EQ(wait_exit(s), 0);
  finish(s);
}

}  // namespace
