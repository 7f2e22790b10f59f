// Live sessions through a pipe, as a GUI or a person at the console drives
// the engine: lines that arrive while it searches. Each step waits for the
// engine's output before sending the next line.
#include <signal.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/live_session.h"

namespace {

// The engine's first move after 1.e4 played from a long search: 300 seconds
// a move, so only the line sent meanwhile can end it early.
void start_long_black_search(Session& s) {
  start(s);
  for (const char* line : {"xboard", "protover 2", "new", "random", "st 300", "post", "hard",
                           "easy", "force", "e2e4", "black", "go"})
    send(s, line);
  // Iteration 4 is done: the search is well past its first iteration.
  ASSERT_NE(wait_for(s, "\n 4."), std::string::npos) << s.out;
}

const std::set<std::string> black_replies_to_e4 = {
    "a7a6", "a7a5", "b7b6", "b7b5", "c7c6", "c7c5", "d7d6", "d7d5", "e7e6", "e7e5",
    "f7f6", "f7f5", "g7g6", "g7g5", "h7h6", "h7h5", "b8a6", "b8c6", "g8f6", "g8h6"};

// The side whose piece a thinking line's first move picks up, judged by
// its from-rank in the opening: '1'/'2' White, '7'/'8' Black.
char first_pv_rank(const std::string& out, std::size_t line_start) {
  const std::size_t end = out.find('\n', line_start);
  const std::string line = out.substr(line_start, end - line_start);
  // depth+marker, score, seconds, nodes, then the moves
  std::size_t p = 0;
  for (int field = 0; field < 4; ++field) {
    while (p < line.size() && line[p] == ' ') ++p;
    while (p < line.size() && line[p] != ' ') ++p;
  }
  while (p < line.size() && line[p] == ' ') ++p;
  return p + 1 < line.size() ? line[p + 1] : '?';
}

}  // namespace

TEST(SearchInput, MoveNowEndsALongSearchWithALegalMove) {
  Session s;
  start_long_black_search(s);
  const std::size_t sent = s.out.size();
  send(s, "?");
  send(s, "ping 1");
  ASSERT_NE(wait_for(s, "pong 1", sent), std::string::npos) << s.out;
  const std::string move = engine_move(s, sent > 0 ? sent - 1 : 0);
  EXPECT_TRUE(black_replies_to_e4.count(move)) << "move \"" << move << "\"\n" << s.out;
  // The move comes before the pong: the ping was handled after the search.
  EXPECT_LT(s.out.find("\nmove "), s.out.find("pong 1"));
  send(s, "quit");
  EXPECT_EQ(wait_exit(s), 0);
  finish(s);
}

TEST(SearchInput, LinesThatEndTheTurnStopTheSearchAndPlayNothing) {
  for (const char* line : {"force", "result 1-0 {White mates}", "new"}) {
    Session s;
    start_long_black_search(s);
    send(s, line);
    send(s, "ping 2");
    ASSERT_NE(wait_for(s, "pong 2"), std::string::npos) << line << "\n" << s.out;
    EXPECT_EQ(s.out.find("\nmove "), std::string::npos) << line << "\n" << s.out;
    send(s, "quit");
    EXPECT_EQ(wait_exit(s), 0) << line;
    EXPECT_EQ(s.out.find("\nmove "), std::string::npos) << line << "\n" << s.out;
    finish(s);
  }
  Session s;
  start_long_black_search(s);
  send(s, "quit");
  EXPECT_EQ(wait_exit(s), 0);
  EXPECT_EQ(s.out.find("\nmove "), std::string::npos) << s.out;
  finish(s);
}

TEST(SearchInput, AfterForceTheSideThatWasThinkingEntersTheNextMove) {
  // xboard takes the engine off the move; the user then enters Black's move.
  Session s;
  start_long_black_search(s);
  send(s, "force");
  send(s, "e7e5");
  send(s, "g1f3");
  send(s, "ping 3");
  ASSERT_NE(wait_for(s, "pong 3"), std::string::npos) << s.out;
  EXPECT_EQ(s.out.find("Illegal move"), std::string::npos) << s.out;
  EXPECT_EQ(s.out.find("\nmove "), std::string::npos) << s.out;
  // Black to move after 1.e4 e5 2.Nf3: the engine answers for Black.
  const std::size_t sent = s.out.size();
  send(s, "sd 3");
  send(s, "black");
  send(s, "go");
  ASSERT_NE(wait_for(s, "\nmove ", sent > 0 ? sent - 1 : 0), std::string::npos) << s.out;
  EXPECT_EQ(s.out.find("Illegal move"), std::string::npos) << s.out;
  send(s, "quit");
  EXPECT_EQ(wait_exit(s), 0);
  finish(s);
}

TEST(SearchInput, ATypedLineEndsTheConsolePonderSearch) {
  Session s;
  start(s);
  // One second a move; after its reply the engine ponders with a
  // 999-second target on the position after the reply it expects.
  for (const char* line : {"level 1 1 0", "hard", "e2e4"}) send(s, line);
  const std::size_t reply = wait_for(s, "My move is: ");
  ASSERT_NE(reply, std::string::npos) << s.out;
  const std::size_t ponder = wait_for(s, "Target= 999", reply);
  ASSERT_NE(ponder, std::string::npos) << s.out;
  ASSERT_NE(wait_for(s, "\n 4.", ponder), std::string::npos) << s.out;
  // The board after the engine's reply, as its announcement drew it: the
  // eight rows before the blank line that precedes "My move is: ".
  std::size_t row = reply - 2;
  for (int i = 0; i < 8; ++i) row = s.out.rfind('\n', row - 1);
  const std::string board = s.out.substr(row, reply - 1 - row);
  const std::size_t sent = s.out.size();
  send(s, "bd");
  // The ponder search ends, the guessed move is taken back, "bd" draws the
  // board as it was, and the prompt follows.
  const std::size_t drawn = wait_for(s, board, sent);
  ASSERT_NE(drawn, std::string::npos) << board << "\n---\n" << s.out.substr(sent);
  ASSERT_NE(wait_for(s, "Your move is? ", drawn), std::string::npos) << s.out;
  send(s, "quit");
  EXPECT_EQ(wait_exit(s), 0);
  finish(s);
}

TEST(Analyze, SearchesUntilInputFollowsMovesAndUndoAndPlaysNothing) {
  Session s;
  start(s);
  for (const char* line : {"xboard", "protover 2", "new", "force", "e2e4", "analyze"})
    send(s, line);
  // Black to move: the thinking lines are Black's.
  std::size_t at = wait_for_line(s, " 3.");
  ASSERT_NE(at, std::string::npos) << s.out;
  const char first_rank = first_pv_rank(s.out, at);
  EXPECT_TRUE(first_rank == '7' || first_rank == '8') << s.out;
  // xboard's periodic "." interrupts the analysis, which then goes on from
  // the depth it had reached instead of starting again.
  send(s, ".");
  send(s, "ping 5");
  const std::size_t pong = wait_for(s, "pong 5\n");
  ASSERT_NE(pong, std::string::npos) << s.out;
  const std::size_t next = wait_for(s, ".", pong + 7);
  ASSERT_NE(next, std::string::npos) << s.out;
  EXPECT_GE(std::atoi(s.out.c_str() + pong + 7), 3) << s.out.substr(pong);
  std::size_t sent = s.out.size();

  // A move: White to move, the analysis starts again at depth 1.
  sent = s.out.size();
  send(s, "e7e5");
  at = wait_for_line(s, " 2.", sent);
  ASSERT_NE(at, std::string::npos) << s.out;
  const char white_rank = first_pv_rank(s.out, at);
  EXPECT_TRUE(white_rank == '1' || white_rank == '2') << s.out.substr(sent);

  // "undo": Black to move again.
  sent = s.out.size();
  send(s, "undo");
  at = wait_for_line(s, " 2.", sent);
  ASSERT_NE(at, std::string::npos) << s.out;
  const char black_rank = first_pv_rank(s.out, at);
  EXPECT_TRUE(black_rank == '7' || black_rank == '8') << s.out.substr(sent);

  sent = s.out.size();
  send(s, "exit");
  send(s, "ping 4");
  ASSERT_NE(wait_for(s, "pong 4", sent), std::string::npos) << s.out;
  EXPECT_EQ(s.out.find("\nmove "), std::string::npos) << s.out;
  EXPECT_EQ(s.out.find("Illegal"), std::string::npos) << s.out;

  // The board is 1.e4 with Black to move: e7e5 is accepted, and after
  // white/go the engine answers for White.
  send(s, "e7e5");
  send(s, "sd 3");
  send(s, "white");
  send(s, "go");
  ASSERT_NE(wait_for(s, "\nmove "), std::string::npos) << s.out;
  EXPECT_EQ(s.out.find("Illegal"), std::string::npos) << s.out;
  send(s, "quit");
  EXPECT_EQ(wait_exit(s), 0);
  finish(s);
}

namespace {

// How often `text` occurs in `out` from `from` on.
int count_of(const std::string& out, const std::string& text, std::size_t from = 0) {
  int n = 0;
  for (std::size_t at = out.find(text, from); at != std::string::npos; at = out.find(text, at + 1))
    ++n;
  return n;
}

}  // namespace

TEST(SearchInput, MoveNowActsBehindOtherLines) {
  // Lines a GUI or a user may send while the engine thinks, before the "?".
  const std::vector<std::vector<std::string>> before = {
      {"post"}, {"ping 5"}, {"draw"}, {"hint"}, {"bd", "help"}, {"otim 9000", "post", "ping 5"}};
  for (const auto& lines : before) {
    Session s;
    start_long_black_search(s);
    const std::size_t sent = s.out.size() - 1;
    for (const std::string& line : lines) send(s, line);
    send(s, "?");
    send(s, "ping 9");
    // A search of 300 s ends in time only through the "?".
    ASSERT_NE(wait_for(s, "pong 9\n", sent), std::string::npos) << lines[0] << "\n" << s.out;
    const std::string move = engine_move(s, sent);
    EXPECT_TRUE(black_replies_to_e4.count(move)) << lines[0] << "\n" << s.out;
    // Once each, after the move, in the order sent.
    const std::size_t moved = s.out.find("\nmove ", sent);
    EXPECT_EQ(count_of(s.out, "\nmove ", sent), 1) << s.out;
    EXPECT_EQ(count_of(s.out, "pong 9"), 1) << s.out;
    if (count_of(s.out, "pong 5") > 0) {
      EXPECT_EQ(count_of(s.out, "pong 5"), 1) << s.out;
      EXPECT_LT(moved, s.out.find("pong 5")) << s.out;
      EXPECT_LT(s.out.find("pong 5"), s.out.find("pong 9")) << s.out;
    }
    send(s, "quit");
    EXPECT_EQ(wait_exit(s), 0);
    finish(s);
  }
}

TEST(SearchInput, QuitActsBehindOtherLinesWhichAreCarriedOutFirst) {
  for (const char* first : {"ping 5", "draw", "hint"}) {
    Session s;
    start_long_black_search(s);
    send(s, first);
    send(s, "post");
    send(s, "ping 6");
    send(s, "quit");
    EXPECT_EQ(wait_exit(s), 0) << first << "\n" << s.out;
    EXPECT_EQ(s.out.find("\nmove "), std::string::npos) << s.out;
    EXPECT_EQ(count_of(s.out, "pong 6"), 1) << s.out;
    finish(s);
  }
}

TEST(SearchInput, LinesSentDuringTheSearchAreCarriedOutInOrderAfterTheMove) {
  Session s;
  start_long_black_search(s);
  const std::size_t sent = s.out.size() - 1;
  // A ping, a setting, "?" for this move, the user's next move (White's
  // g1f3 is legal after any Black reply), and a ping to answer after the
  // engine's reply to it.
  for (const char* line : {"ping 1", "sd 3", "?", "g1f3", "ping 2"}) send(s, line);
  ASSERT_NE(wait_for(s, "pong 2\n", sent), std::string::npos) << s.out;
  const std::size_t first_move = s.out.find("\nmove ", sent);
  const std::size_t pong1 = s.out.find("pong 1\n", sent);
  ASSERT_NE(first_move, std::string::npos);
  const std::size_t second_move = s.out.find("\nmove ", first_move + 1);
  ASSERT_NE(second_move, std::string::npos) << s.out;
  EXPECT_LT(first_move, pong1);
  EXPECT_LT(pong1, second_move);
  EXPECT_LT(second_move, s.out.find("pong 2\n", sent));
  // The reply was searched to depth 3 only.
  EXPECT_EQ(s.out.find("\n 4.", pong1), std::string::npos) << s.out.substr(pong1);
  EXPECT_EQ(s.out.find("Illegal"), std::string::npos) << s.out;
  EXPECT_EQ(count_of(s.out, "\nmove ", sent), 2) << s.out;
  send(s, "quit");
  EXPECT_EQ(wait_exit(s), 0);
  finish(s);
}

TEST(SearchInput, AtTheConsoleMoveNowBehindAWordLeavesCtrlCToEndTheProgram) {
  // At the console "?" during the engine's move is done with once the
  // engine has moved: it does not stay behind to change what Ctrl-C does
  // at the prompt.
  Session s;
  start(s);
  for (const char* line : {"st 300", "e2e4"}) send(s, line);
  ASSERT_NE(wait_for(s, "\n 4."), std::string::npos) << s.out;
  send(s, "bd");
  send(s, "?");
  const std::size_t moved = wait_for(s, "My move is: ");
  ASSERT_NE(moved, std::string::npos) << s.out;
  // The board that "bd" draws after the move, then the prompt again.
  const std::size_t prompt = wait_for(s, "Your move is? ", moved);
  ASSERT_NE(prompt, std::string::npos);
  ASSERT_NE(wait_for(s, "Your move is? ", prompt + 1), std::string::npos) << s.out.substr(moved);
  kill(s.pid, SIGINT);
  EXPECT_EQ(wait_exit(s), 0) << s.out.substr(moved);
  finish(s);
}
