// Live sessions with input a careless or hostile GUI sends: floods behind
// which a line must still be heard, lines longer than any command, the end
// of input while the engine thinks, and "quit" while it analyses.
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/live_session.h"

namespace {

int count_of(const std::string& text, const std::string& what, std::size_t from = 0) {
  int n = 0;
  for (std::size_t at = text.find(what, from); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

// Everything sent at once, as one write, the way a flood arrives.
void send_all(Session& s, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(s.to_engine, text.data() + done, text.size() - done);
    ASSERT_GT(n, 0);
    done += static_cast<std::size_t>(n);
  }
}

void close_input(Session& s) {
  close(s.to_engine);
  s.to_engine = -1;
}

// xboard: the engine thinks on White's first move for up to 1000 seconds.
void start_long_xboard_search(Session& s) {
  start(s);
  for (const char* line : {"xboard", "protover 2", "new", "random", "st 1000", "post", "go"})
    send(s, line);
  ASSERT_NE(wait_for(s, "\n 4."), std::string::npos) << s.out;
}

// UCI: the engine thinks on the initial position until "stop".
void start_infinite_uci_search(Session& s) {
  start(s);
  for (const char* line : {"uci", "isready", "position startpos", "go infinite"}) send(s, line);
  ASSERT_NE(wait_for_line(s, "info depth 4 "), std::string::npos) << s.out;
}

void start_analysis(Session& s) {
  start(s);
  for (const char* line : {"xboard", "protover 2", "new", "force", "e2e4", "analyze"}) send(s, line);
  ASSERT_NE(wait_for(s, "\n 4."), std::string::npos) << s.out;
}

const std::set<std::string> white_first_moves = {
    "a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4", "d2d3", "d2d4", "e2e3", "e2e4",
    "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4", "b1a3", "b1c3", "g1f3", "g1h3"};

std::string best_move(const Session& s, std::size_t from = 0) {
  const std::size_t at = s.out.find("bestmove ", from);
  if (at == std::string::npos) return "";
  const std::size_t end = s.out.find_first_of(" \n", at + 9);
  return s.out.substr(at + 9, end - at - 9);
}

}  // namespace

TEST(HostileInput, QuitWhileAnalysingEndsTheProgramWithItsListing) {
  Session s;
  start_analysis(s);
  send(s, "quit");
  EXPECT_EQ(wait_exit(s), 0) << s.out;
  EXPECT_TRUE(std::filesystem::exists(s.dir / "chess.lst"));
  finish(s);
}

TEST(HostileInput, UciLinesAreHeardBehindAFloodDuringAnInfiniteSearch) {
  // More than the 64 KB the reader once held: a single line of 100 KB, and
  // 3,000 option lines; then isready, stop and quit.
  struct Flood {
    const char* name;
    std::vector<std::string> lines;
    bool refused;  // the flood holds a line too long to be a command
  };
  const std::vector<std::string> options(3000, "setoption name Clear Hash");
  for (const Flood& f : {Flood{"a 100 KB line", {"setoption name " + std::string(100000, 'x')}, true},
                         Flood{"3000 option lines", options, false}}) {
    SCOPED_TRACE(f.name);
    Session s;
    start_infinite_uci_search(s);
    const std::size_t sent = s.out.size();
    std::vector<std::string> lines = f.lines;
    for (const char* line : {"isready", "stop", "quit"}) lines.push_back(line);
    send_all(s, lines);
    EXPECT_EQ(wait_exit(s), 0) << s.out.substr(sent);
    EXPECT_EQ(count_of(s.out, "readyok", sent), 1) << s.out.substr(sent);
    EXPECT_TRUE(white_first_moves.count(best_move(s, sent))) << s.out.substr(sent);
    EXPECT_EQ(count_of(s.out, "info string line too long", sent), f.refused ? 1 : 0);
    finish(s);
  }
}

TEST(HostileInput, XboardMoveNowIsHeardBehindAFloodAndTheFloodIsCarriedOutInOrder) {
  // 100,000 pings, over a megabyte, then "?": the move comes at once, then
  // every pong in the order sent.
  Session s;
  start_long_xboard_search(s);
  const std::size_t sent = s.out.size() - 1;
  constexpr int PINGS = 100000;
  std::vector<std::string> lines;
  for (int i = 0; i < PINGS; ++i) lines.push_back("ping " + std::to_string(i));
  lines.push_back("?");
  lines.push_back("ping done");
  send_all(s, lines);
  const std::size_t last = wait_for(s, "pong " + std::to_string(PINGS - 1) + "\n", sent);
  ASSERT_NE(last, std::string::npos) << s.out.substr(sent, 2000);
  const std::size_t moved = s.out.find("\nmove ", sent);
  ASSERT_NE(moved, std::string::npos);
  EXPECT_TRUE(white_first_moves.count(engine_move(s, sent))) << s.out.substr(sent, 2000);
  std::size_t at = moved;
  for (int i = 0; i < PINGS; ++i) {
    const std::string pong = "\npong " + std::to_string(i) + "\n";
    const std::size_t next = s.out.find(pong, at);
    ASSERT_NE(next, std::string::npos) << "pong " << i;
    at = next + 1;
  }
  send(s, "quit");
  EXPECT_EQ(wait_exit(s), 0);
  finish(s);
}

TEST(HostileInput, TheEndOfInputWhileThinkingEndsTheSearchAndTheProgram) {
  struct Case {
    const char* name;
    void (*begin)(Session&);
    const char* must_say;  // before the end, or "" for nothing
  };
  for (const Case& c : {Case{"xboard st 1000", start_long_xboard_search, ""},
                        Case{"UCI go infinite", start_infinite_uci_search, "bestmove "},
                        Case{"analyze", start_analysis, ""}}) {
    SCOPED_TRACE(c.name);
    Session s;
    c.begin(s);
    const std::size_t sent = s.out.size();
    close_input(s);
    EXPECT_EQ(wait_exit(s), 0) << s.out.substr(sent);
    if (*c.must_say) {
      EXPECT_NE(s.out.find(c.must_say, sent), std::string::npos) << s.out.substr(sent);
    }
    EXPECT_TRUE(std::filesystem::exists(s.dir / "chess.lst"));
    finish(s);
  }
}

TEST(HostileInput, ALongLineIsOneCommandInEveryMode) {
  // 255 characters then "quit" once ended the program: the piece after
  // the 255th character was read as a line of its own.
  const std::string padded_quit = std::string(255, 'x') + "quit";
  for (const char* mode : {"console", "xboard"}) {
    SCOPED_TRACE(mode);
    Session s;
    start(s);
    if (std::string(mode) == "xboard") send(s, "xboard");
    send(s, padded_quit);
    send(s, "ping 1");
    ASSERT_NE(wait_for(s, "pong 1\n"), std::string::npos) << s.out;
    send(s, "quit");
    EXPECT_EQ(wait_exit(s), 0);
    finish(s);
  }
  // UCI, while the engine thinks: the "isready" after 255 characters is no
  // line of its own, and a long "position" line is read whole.
  Session s;
  start_infinite_uci_search(s);
  const std::size_t sent = s.out.size();
  std::string shuffle = "position startpos moves";
  for (int i = 0; i < 20; ++i) shuffle += " g1f3 g8f6 f3g1 f6g8";
  shuffle += " e2e4";
  ASSERT_GT(shuffle.size(), 300u);
  send_all(s, {std::string(255, 'x') + "isready", "isready", "stop", shuffle, "go depth 2"});
  const std::size_t best = wait_for(s, "bestmove ", sent);
  ASSERT_NE(best, std::string::npos);
  ASSERT_NE(wait_for(s, "bestmove ", best + 1), std::string::npos) << s.out.substr(sent);
  EXPECT_EQ(count_of(s.out, "readyok", sent), 1) << s.out.substr(sent);
  // Black's reply to 1.e4.
  const std::string reply = best_move(s, best + 1);
  EXPECT_TRUE(reply.size() >= 4 && (reply[1] == '7' || reply[1] == '8')) << s.out.substr(sent);
  EXPECT_EQ(s.out.find("info string", sent), std::string::npos) << s.out.substr(sent);
  send(s, "quit");
  EXPECT_EQ(wait_exit(s), 0);
  finish(s);
}

TEST(HostileInput, ALineBeyondTheLimitIsRefusedWholeWithAMessage) {
  const std::string too_long = "quit " + std::string(20000, 'q');
  struct Case {
    std::vector<std::string> setup;
    const char* message;
    const char* probe;
    const char* answer;
  };
  for (const Case& c :
       {Case{{}, "Line too long (over 16384 characters), ignored: quit qqq", "ping 3", "pong 3"},
        Case{{"xboard"}, "Error (line too long): quit qqq", "ping 3", "pong 3"},
        Case{{"uci"}, "\ninfo string line too long (over 16384 characters), ignored: quit qqq",
             "isready", "readyok"}}) {
    SCOPED_TRACE(c.message);
    Session s;
    start(s);
    for (const std::string& line : c.setup) send(s, line);
    send_all(s, {too_long, c.probe});
    const std::size_t answer = wait_for(s, c.answer);
    ASSERT_NE(answer, std::string::npos) << s.out;
    const std::size_t message = s.out.find(c.message);
    EXPECT_NE(message, std::string::npos) << s.out;
    EXPECT_LT(message, answer);
    send(s, "quit");
    EXPECT_EQ(wait_exit(s), 0);
    finish(s);
  }
}
