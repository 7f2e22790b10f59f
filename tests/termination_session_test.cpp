// Live sessions that end without "quit": SIGTERM, and an output that
// nobody reads any more (the GUI has gone). Either ends the program as
// "quit" does, at the prompt or while it thinks: no move is played, the
// listing is written and the exit code is 0.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/live_session.h"

namespace {

struct Protocol {
  const char* name;
  std::vector<std::string> opening;  // plays 1.e4 e5 and answers a sync line
  const char* answer;                // the sync line's answer
  const char* think;                 // starts a search that only a line ends
  const char* thinking;              // a line start that shows it thinks
};

const Protocol protocols[] = {
    {"xboard",
     {"xboard", "protover 2", "new", "force", "e2e4", "e7e5", "ping 1"},
     "pong 1",
     "st 300\ngo",
     " 4."},
    {"uci",
     {"uci", "position startpos moves e2e4 e7e5", "isready"},
     "readyok",
     "go infinite",
     "info depth 4 "},
};

void open_game(Session& s, const Protocol& p) {
  start(s);
  for (const std::string& line : p.opening) send(s, line);
  ASSERT_NE(wait_for(s, p.answer), std::string::npos) << p.name << "\n" << s.out;
}

std::size_t start_thinking(Session& s, const Protocol& p) {
  open_game(s, p);
  send(s, p.think);
  return wait_for_line(s, p.thinking);
}

std::string listing(const Session& s) {
  std::ifstream in(s.dir / "chess.lst");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

long long ms_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t)
      .count();
}

// The move listing holds the game: White's e2e4 and Black's e7e5.
void expect_listing_of_the_game(const Session& s, const char* name) {
  const std::string text = listing(s);
  EXPECT_NE(text.find("e2e4"), std::string::npos) << name << ": chess.lst\n" << text;
  EXPECT_NE(text.find("e7e5"), std::string::npos) << name << ": chess.lst\n" << text;
}

// With its output closed: waits for the engine's end, without reading;
// its exit code, or -1 when it did not exit by itself in time.
int wait_exit_unread(Session& s) {
  const auto closed = std::chrono::steady_clock::now();
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(s.pid, &status, WNOHANG)) == 0 &&
         ms_since(closed) < DEADLINE_SECONDS * 1000)
    usleep(10000);
  if (ended != s.pid) return -1;
  s.pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void close_output(Session& s) {
  close(s.from_engine);
  s.from_engine = -1;
}

}  // namespace

TEST(Termination, SigtermAtThePromptEndsTheProgramWithItsListing) {
  for (const Protocol& p : protocols) {
    Session s;
    open_game(s, p);
    ASSERT_EQ(kill(s.pid, SIGTERM), 0);
    EXPECT_EQ(wait_exit(s), 0) << p.name;
    expect_listing_of_the_game(s, p.name);
    finish(s);
  }
}

TEST(Termination, SigtermWhileThinkingStopsTheSearchAndPlaysNothing) {
  for (const Protocol& p : protocols) {
    Session s;
    const std::size_t thinking = start_thinking(s, p);
    ASSERT_NE(thinking, std::string::npos) << p.name << "\n" << s.out;
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(s.pid, SIGTERM), 0);
    EXPECT_EQ(wait_exit(s), 0) << p.name;
    EXPECT_LT(ms_since(sent), 2000) << p.name;
    // Under xboard, as after "quit", the turn ends without a move.
    if (std::string(p.name) == "xboard") {
      EXPECT_EQ(s.out.find("\nmove ", thinking), std::string::npos) << s.out;
    }
    expect_listing_of_the_game(s, p.name);
    finish(s);
  }
}

// The GUI's end of the engine's output closes: the engine's next line
// cannot be written, under xboard a thinking line, under UCI the answer to
// "isready".
TEST(Termination, AClosedOutputWhileThinkingEndsTheProgramWithItsListing) {
  for (const Protocol& p : protocols) {
    Session s;
    ASSERT_NE(start_thinking(s, p), std::string::npos) << p.name << "\n" << s.out;
    close_output(s);
    if (std::string(p.name) == "uci") send(s, "isready");
    EXPECT_EQ(wait_exit_unread(s), 0) << p.name;
    expect_listing_of_the_game(s, p.name);
    finish(s);
  }
}

// At the prompt the same: the answer to a ping cannot be written.
TEST(Termination, AClosedOutputAtThePromptEndsTheProgramWithItsListing) {
  Session s;
  open_game(s, protocols[0]);
  close_output(s);
  send(s, "ping 2");
  EXPECT_EQ(wait_exit_unread(s), 0);
  expect_listing_of_the_game(s, "xboard");
  finish(s);
}
