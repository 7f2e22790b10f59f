// Live sessions through a pipe, as a GUI or a person at the console drives
// the engine: lines that arrive while it searches. Each step waits for the
// engine's output before sending the next line; the deadlines only guard
// against a hang.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

constexpr int DEADLINE_SECONDS = 120;

struct Session {
  pid_t pid = -1;
  int to_engine = -1;
  int from_engine = -1;
  std::string out;
  fs::path dir;
};

void start(Session& s) {
  char tmpl[] = "/tmp/veldrane-session-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  s.dir = tmpl;
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  s.pid = fork();
  ASSERT_GE(s.pid, 0);
  if (s.pid == 0) {
    if (chdir(s.dir.c_str()) != 0) _exit(120);
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[1]);
    close(out[0]);
    execl(VELDRANE_EXE, VELDRANE_EXE, static_cast<char*>(nullptr));
    _exit(122);
  }
  close(in[0]);
  close(out[1]);
  s.to_engine = in[1];
  s.from_engine = out[0];
}

void send(Session& s, const std::string& line) {
  const std::string text = line + "\n";
  ASSERT_EQ(write(s.to_engine, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

// Reads output until `text` appears at or after `from`; returns its offset,
// or npos when the engine ended or the deadline passed first.
std::size_t wait_for(Session& s, const std::string& text, std::size_t from = 0) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(DEADLINE_SECONDS);
  for (;;) {
    const std::size_t at = s.out.find(text, from);
    if (at != std::string::npos) return at;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) return std::string::npos;
    pollfd p{s.from_engine, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(s.from_engine, buf, sizeof buf);
    if (n <= 0) return std::string::npos;
    s.out.append(buf, static_cast<std::size_t>(n));
  }
}

// Like wait_for, for a text that starts a line, and waits until that whole
// line has arrived (a thinking line is written in pieces). Returns the
// offset of the line's first character.
std::size_t wait_for_line(Session& s, const std::string& start, std::size_t from = 0) {
  const std::size_t at = wait_for(s, "\n" + start, from);
  if (at == std::string::npos || wait_for(s, "\n", at + 1) == std::string::npos)
    return std::string::npos;
  return at + 1;
}

// Waits for the engine to end; its exit code, or -1 after the deadline.
int wait_exit(Session& s) {
  wait_for(s, "\x01never\x01");  // reads to the end of the output
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(DEADLINE_SECONDS);
  int status = 0;
  while (waitpid(s.pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) return -1;
    usleep(10000);
  }
  s.pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void finish(Session& s) {
  if (s.to_engine >= 0) close(s.to_engine);
  if (s.pid > 0) {
    kill(s.pid, SIGKILL);
    waitpid(s.pid, nullptr, 0);
  }
  if (s.from_engine >= 0) close(s.from_engine);
  fs::remove_all(s.dir);
}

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

// The text of the first "move X" line at or after `from`.
std::string engine_move(const Session& s, std::size_t from = 0) {
  const std::size_t at = s.out.find("\nmove ", from);
  if (at == std::string::npos) return "";
  const std::size_t end = s.out.find('\n', at + 1);
  return s.out.substr(at + 6, end == std::string::npos ? std::string::npos : end - at - 6);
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
