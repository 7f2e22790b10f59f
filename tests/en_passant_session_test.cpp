// Live sessions in which a search that plays nothing ends while the side to
// move may take en passant: the chance must survive the search, as a GUI
// or a person at the console expects.
#include <string>

#include <gtest/gtest.h>

#include "tests/live_session.h"

namespace {

// 1.e4 a6 2.e5 d5 under xboard in force mode: White may take e5d6.
void start_before_en_passant(Session& s) {
  start(s);
  for (const char* line : {"xboard", "protover 2", "new", "force", "e2e4", "a7a6", "e4e5", "d7d5"})
    send(s, line);
}

// White's e5d6 is played: no refusal before the pong.
void expect_en_passant_taken(Session& s) {
  const std::size_t sent = s.out.size();
  send(s, "e5d6");
  send(s, "ping 7");
  ASSERT_NE(wait_for(s, "pong 7", sent), std::string::npos) << s.out;
  EXPECT_EQ(s.out.find("Illegal move", sent), std::string::npos) << s.out.substr(sent);
  send(s, "quit");
  EXPECT_EQ(wait_exit(s), 0);
  finish(s);
}

}  // namespace

TEST(EnPassantAfterSearch, AnalysisEndedByExit) {
  Session s;
  start_before_en_passant(s);
  send(s, "analyze");
  ASSERT_NE(wait_for_line(s, " 4."), std::string::npos) << s.out;
  send(s, "exit");
  expect_en_passant_taken(s);
}

TEST(EnPassantAfterSearch, EngineTurnEndedByForce) {
  Session s;
  start_before_en_passant(s);
  for (const char* line : {"st 300", "white", "go"}) send(s, line);
  ASSERT_NE(wait_for_line(s, " 4."), std::string::npos) << s.out;
  send(s, "force");
  expect_en_passant_taken(s);
}

// At the console the engine's only move, d7d5, blocks the bishop's check;
// it then ponders on the reply it expects. The user's c5d6 en passant is
// played and answered; a refused capture would be ignored, as every word
// that fits no move is, and leave the engine waiting.
TEST(EnPassantAfterSearch, ConsolePonderEndedByTheUsersMove) {
  Session s;
  start(s);
  for (const char* line : {"st 1", "hard", "setboard 7q/3p4/2N1k3/2P5/8/8/B7/5RK1 b - - 0 1", "switch"})
    send(s, line);
  const std::size_t reply = wait_for(s, "My move is: d7d5");
  ASSERT_NE(reply, std::string::npos) << s.out;
  ASSERT_NE(wait_for(s, "Target= 999", reply), std::string::npos) << s.out;
  const std::size_t sent = s.out.size();
  send(s, "c5d6");
  EXPECT_NE(wait_for(s, "My move is: ", sent), std::string::npos) << s.out.substr(sent);
  send(s, "quit");
  EXPECT_EQ(wait_exit(s), 0);
  finish(s);
}
