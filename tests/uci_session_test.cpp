// Live UCI sessions: what the engine does with the lines a UCI GUI sends
// while it thinks.
#include <chrono>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/live_session.h"

namespace {

const std::set<std::string> white_first_moves = {
    "a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4", "d2d3", "d2d4", "e2e3", "e2e4",
    "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4", "b1a3", "b1c3", "g1f3", "g1h3"};

// The move of the first "bestmove" line at or after `from`.
std::string best_move(const Session& s, std::size_t from) {
  const std::size_t at = s.out.find("bestmove ", from);
  if (at == std::string::npos) return "";
  const std::size_t end = s.out.find_first_of(" \n", at + 9);
  return s.out.substr(at + 9, end - at - 9);
}

// A UCI session thinking on the initial position without a limit.
std::size_t start_infinite_search(Session& s) {
  start(s);
  for (const char* line : {"uci", "isready", "position startpos", "go infinite"}) send(s, line);
  return wait_for_line(s, "info depth 4 ");
}

long long ms_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t)
      .count();
}

TEST(UciSession, StopEndsAnInfiniteSearchWithALegalMove) {
  Session s;
  const std::size_t thinking = start_infinite_search(s);
  ASSERT_NE(thinking, std::string::npos) << s.out;
  EXPECT_EQ(s.out.find("bestmove"), std::string::npos) << "no best move before stop";
  const auto sent = std::chrono::steady_clock::now();
  send(s, "stop");
  ASSERT_NE(wait_for_line(s, "bestmove ", thinking), std::string::npos) << s.out;
  EXPECT_LT(ms_since(sent), 2000);
  EXPECT_TRUE(white_first_moves.count(best_move(s, thinking))) << s.out;
  send(s, "quit");
  EXPECT_EQ(wait_exit(s), 0);
  finish(s);
}

// With no position to search, "go infinite" still keeps its "bestmove
// 0000" for the "stop": a GUI takes a best move before it as the answer to
// a search it has not stopped.
TEST(UciSession, AnInfiniteGoWithoutAPositionAnswersAtTheStop) {
  Session s;
  start(s);
  for (const char* line : {"uci", "position fen not/a/fen w - - 0 1", "go infinite", "isready"})
    send(s, line);
  const std::size_t ready = wait_for_line(s, "readyok");
  ASSERT_NE(ready, std::string::npos) << s.out;
  EXPECT_NE(s.out.find("info string no position to search: "), std::string::npos) << s.out;
  EXPECT_EQ(s.out.find("bestmove"), std::string::npos) << "no best move before stop";
  send(s, "stop");
  ASSERT_NE(wait_for_line(s, "bestmove 0000", ready), std::string::npos) << s.out;
  send(s, "quit");
  EXPECT_EQ(wait_exit(s), 0);
  finish(s);
}

TEST(UciSession, IsreadyIsAnsweredWhileTheEngineThinks) {
  Session s;
  const std::size_t thinking = start_infinite_search(s);
  ASSERT_NE(thinking, std::string::npos) << s.out;
  send(s, "isready");
  const std::size_t ready = wait_for_line(s, "readyok", thinking);
  ASSERT_NE(ready, std::string::npos) << s.out;
  EXPECT_EQ(s.out.find("bestmove", thinking), std::string::npos) << "still thinking after readyok";
  send(s, "stop");
  EXPECT_NE(wait_for_line(s, "bestmove ", ready), std::string::npos) << s.out;
  finish(s);
}

TEST(UciSession, QuitEndsTheProgramDuringASearch) {
  Session s;
  ASSERT_NE(start_infinite_search(s), std::string::npos) << s.out;
  const auto sent = std::chrono::steady_clock::now();
  send(s, "quit");
  EXPECT_EQ(wait_exit(s), 0);
  EXPECT_LT(ms_since(sent), 2000);
  finish(s);
}

// "go ponder" thinks on the position after the expected reply until the GUI
// says whether it came: "ponderhit" makes it the engine's move, with the
// time of that move, and "stop" ends it.
TEST(UciSession, PonderhitTurnsThePonderSearchIntoTheMove) {
  for (const char* ending : {"ponderhit", "stop"}) {
    SCOPED_TRACE(ending);
    Session s;
    start(s);
    for (const char* line : {"uci", "position startpos moves e2e4", "go ponder wtime 20000 btime 20000"})
      send(s, line);
    const std::size_t thinking = wait_for_line(s, "info depth 5 ");
    ASSERT_NE(thinking, std::string::npos) << s.out;
    // Longer than 20 s on the clock would grant one move: pondering is not
    // bound by it.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    send(s, "isready");
    ASSERT_NE(wait_for_line(s, "readyok", thinking), std::string::npos) << s.out;
    EXPECT_EQ(s.out.find("bestmove"), std::string::npos) << "no best move while pondering";
    const auto sent = std::chrono::steady_clock::now();
    send(s, ending);
    ASSERT_NE(wait_for_line(s, "bestmove ", thinking), std::string::npos) << s.out;
    if (std::string(ending) == "stop") {
      EXPECT_LT(ms_since(sent), 1200) << s.out;
    } else {
      // After "ponderhit" the move takes its share of the clock from then
      // on, a thirtieth of 20 s: the time rules end no search before half
      // of it, and none takes more than a fifth of the clock.
      EXPECT_GE(ms_since(sent), 300) << s.out;
      EXPECT_LT(ms_since(sent), 4000) << s.out;
    }
    send(s, "quit");
    EXPECT_EQ(wait_exit(s), 0);
    finish(s);
  }
}

// "go movetime N" is used whole: the best move comes before N ms, and no
// time rule ends the search before its last 100 ms (a busy machine could
// only make it later).
TEST(UciSession, MovetimeIsUsedWhole) {
  Session s;
  start(s);
  for (const char* line : {"uci", "isready"}) send(s, line);
  ASSERT_NE(wait_for_line(s, "readyok"), std::string::npos);
  for (long long movetime : {1000, 2500}) {
    send(s, "position fen r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2QK2R w KQ - 0 10");
    const std::size_t from = s.out.size();
    const auto sent = std::chrono::steady_clock::now();
    send(s, "go movetime " + std::to_string(movetime));
    ASSERT_NE(wait_for_line(s, "bestmove ", from), std::string::npos) << s.out;
    const long long took = ms_since(sent);
    EXPECT_LT(took, movetime) << s.out;
    EXPECT_GE(took, movetime - 100) << s.out;
  }
  send(s, "quit");
  EXPECT_EQ(wait_exit(s), 0);
  finish(s);
}

}  // namespace
