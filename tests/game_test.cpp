// Whole games: the engine against itself at the console, and the engine
// under a scripted xboard front end. Every move it plays is checked by
// replaying it through the engine's own move entry.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/legal.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/state.h"
#include "board/tables.h"
#include "frontend/commands.h"
#include "frontend/moveentry.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

fs::path make_temp_dir() {
  char tmpl[] = "/tmp/veldrane-game-XXXXXX";
  if (!mkdtemp(tmpl)) return {};
  return tmpl;
}

// The engine as a child process with its standard input and output on pipes.
struct Engine {
  pid_t pid = -1;
  int to = -1;
  int from = -1;
  std::string pending;

  bool start(const fs::path& dir) {
    int in_pipe[2], out_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0) return false;
    pid = fork();
    if (pid == 0) {
      if (chdir(dir.c_str()) != 0) _exit(120);
      dup2(in_pipe[0], 0);
      dup2(out_pipe[1], 1);
      close(in_pipe[1]);
      close(out_pipe[0]);
      execl(VELDRANE_EXE, VELDRANE_EXE, static_cast<char*>(nullptr));
      _exit(122);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    to = in_pipe[1];
    from = out_pipe[0];
    return pid > 0;
  }

  void send(const std::string& line) {
    const std::string text = line + "\n";
    if (write(to, text.data(), text.size()) != static_cast<ssize_t>(text.size())) ADD_FAILURE();
  }

  // The next whole line, or false after the time limit or at the end.
  bool read_line(std::string& line, int timeout_ms = 60000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      const size_t nl = pending.find('\n');
      if (nl != std::string::npos) {
        line = pending.substr(0, nl);
        pending.erase(0, nl + 1);
        return true;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
      if (left <= 0) return false;
      pollfd p{from, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char buf[4096];
      const ssize_t n = read(from, buf, sizeof buf);
      if (n <= 0) return false;
      pending.append(buf, static_cast<size_t>(n));
    }
  }

  int finish() {
    if (to >= 0) close(to);
    to = -1;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
      }
      std::string ignored;
      if (!read_line(ignored, 50)) usleep(1000);
    }
    if (from >= 0) close(from);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

// Plays a move text for `side` through move entry, as a typed move.
bool play_typed(Side side, const std::string& text) {
  player_side = side;
  computer_side = opponent_of[side];
  PackedMove played = 0;
  return parse_user_move(text.c_str(), EntryMode::PLAY, &played) == 1;
}

// The legal moves of `side` in coordinate form.
std::vector<std::string> legal_moves(Side side) {
  std::vector<std::string> texts;
  generate_moves(position, 2, side);
  std::vector<std::string> candidates;
  for (int i = ply_start[2]; i < ply_start[3]; ++i) {
    entry_to_text(position, move_list[i]);
    candidates.push_back(move_text);
  }
  for (const std::string& t : candidates) {
    // Try each on the board and take it back, quietly played and taken back.
    player_side = side;
    computer_side = opponent_of[side];
    if (parse_user_move(t.c_str(), EntryMode::PLAY_QUIETLY, nullptr) == 1) {
      parse_user_move(t.c_str(), EntryMode::TAKE_BACK_QUIET, nullptr);
      texts.push_back(t);
    }
  }
  return texts;
}

// The move texts of a listing "chess.lst": after the header, groups of
// move, score, depth, nodes and time.
std::vector<std::string> listed_moves(const fs::path& listing) {
  std::ifstream in(listing);
  std::string header;
  std::getline(in, header);  // empty line
  std::getline(in, header);  // column titles
  std::vector<std::string> moves;
  std::string word;
  int field = 0;
  while (in >> word) {
    if (field == 0) moves.push_back(word);
    field = (field + 1) % 5;
  }
  return moves;
}

TEST(Games, BothSidesGameEndsAndEveryMoveIsLegal) {
  const fs::path dir = make_temp_dir();
  ASSERT_FALSE(dir.empty());
  Engine e;
  ASSERT_TRUE(e.start(dir));
  e.send("depth");
  e.send("2");
  e.send("both");
  e.send("quit");
  std::string out, line;
  while (e.read_line(line, 120000)) out += line + "\n";
  EXPECT_EQ(e.finish(), 0);

  const std::vector<std::string> moves = listed_moves(dir / "chess.lst");
  ASSERT_GT(moves.size(), 10u) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  const bool ended = out.find("computer mates\n") != std::string::npos ||
                     out.find("game is a draw\n") != std::string::npos ||
                     out.find("resign\n") != std::string::npos ||
                     moves.size() >= static_cast<size_t>(GAME_MOVES_MAX);
  EXPECT_TRUE(ended) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);

  fresh_engine();
  for (size_t i = 0; i < moves.size(); ++i)
    ASSERT_TRUE(play_typed(i % 2 == 0 ? WHITE : BLACK, moves[i]))
        << "half-move " << i << ": " << moves[i];
  // A draw holds on the board, for the reason given on the next line.
  const std::string draw = "game is a draw\n";
  const size_t at = out.find(draw);
  if (at != std::string::npos) {
    const size_t from = at + draw.size();
    const Verdict v = verdict_on_board(position, moves.size() % 2 == 0 ? WHITE : BLACK, 2);
    EXPECT_EQ(out.substr(from, out.find('\n', from) - from), draw_reason(v));
  }
  fs::remove_all(dir);
}

TEST(Games, XboardGameAnswersEveryMoveWithALegalMove) {
  const fs::path dir = make_temp_dir();
  ASSERT_FALSE(dir.empty());
  Engine e;
  ASSERT_TRUE(e.start(dir));
  for (const char* l : {"xboard", "protover 2", "new", "level 40 5 0", "post", "hard", "easy", "depth",
                        "3"})
    e.send(l);

  fresh_engine();
  uint32_t seed = 12345;
  std::string line, transcript, result;
  int engine_moves = 0;
  for (int turn = 0; turn < 300 && result.empty(); ++turn) {
    // Our side (White) plays a pseudo-random legal move.
    const std::vector<std::string> ours = legal_moves(WHITE);
    if (ours.empty()) {
      result = "white has no move";
      break;
    }
    seed = seed * 1103515245u + 12345u;
    const std::string pick = ours[(seed >> 16) % ours.size()];
    ASSERT_TRUE(play_typed(WHITE, pick));
    e.send(pick);
    // The pong comes after the engine's move and any result it claims.
    const std::string pong = "pong " + std::to_string(turn);
    e.send("ping " + std::to_string(turn));
    transcript += "> " + pick + "\n";
    std::string reply;
    for (;;) {
      ASSERT_TRUE(e.read_line(line)) << "no answer to " << pick << "\n" << transcript;
      transcript += line + "\n";
      if (line == pong) break;
      if (line.rfind("move ", 0) == 0)
        reply = line.substr(5);
      else if (line == "resign" || line.rfind("1/2-1/2 {", 0) == 0)
        result = line;
    }
    if (!reply.empty()) {
      ++engine_moves;
      ASSERT_TRUE(play_typed(BLACK, reply)) << "illegal engine move " << reply << "\n" << transcript;
      if (result.empty() && legal_moves(WHITE).empty()) result = "white has no move";
    }
    // A draw claimed holds on the board, for the reason given.
    if (result.rfind("1/2-1/2 {", 0) == 0) {
      const Verdict v = verdict_on_board(position, reply.empty() ? BLACK : WHITE, 2);
      EXPECT_EQ(result, std::string("1/2-1/2 {") + draw_reason(v) + "}") << transcript;
    }
  }
  EXPECT_FALSE(result.empty()) << transcript;
  EXPECT_GT(engine_moves, 0);
  e.send("result 0-1 {end}");
  e.send("force");
  e.send("quit");
  EXPECT_EQ(e.finish(), 0);
  fs::remove_all(dir);
}

}  // namespace
