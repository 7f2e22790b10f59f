#include "tests/test_support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/settings.h"
#include "board/state.h"
#include "board/tables.h"
#include "book/book.h"
#include "frontend/commands.h"
#include "frontend/game.h"
#include "frontend/moveentry.h"
#include "frontend/options.h"
#include "frontend/searchinput.h"
#include "search/alphabeta.h"
#include "search/clock.h"
#include "search/select.h"
#include "search/tt.h"

void fresh_engine() {
  static bool tables_ready = false;
  if (!tables_ready) {
    fill_zobrist();
    resize_tt(TT_DEFAULT_MEGABYTES);
    tables_ready = true;
  }
  xboard_mode = 1;
  analyze_mode = 0;
  move_overhead_ms = MOVE_OVERHEAD_DEFAULT;
  post_thinking = 1;
  // The test program's standard input is no user: its end must not stop
  // the searches of the tests.
  input_count_as_live(0);
  reset_game();
  book_off();
}

void load_fen(const char* fen) { ASSERT_EQ(set_position_from_fen(fen), 1) << fen; }

void walk_from(const char* fen, const std::function<void(Side)>& walk) {
  SCOPED_TRACE(fen);
  fresh_engine();
  load_fen(fen);
  const MoveSideEffects saved = save_side_effects(position);
  ply_start[2] = 0;
  walk(side_on_move(position));
  restore_side_effects(position, saved);
}

int walk_positions(Side side, int ply, int plies, const std::function<int(Side)>& at_position) {
  int sum = at_position(side);
  if (plies == 0) return sum;
  generate_moves(position, ply, side);
  for (int i = ply_start[ply]; i < ply_start[ply + 1]; ++i) {
    const MoveEntry e = move_list[i];
    if (position.piece_at[e.to] == KING) continue;
    UndoInfo undo;
    play_move(position, side, e, undo);
    SCOPED_TRACE(square_name(e.from) + square_name(e.to));
    sum += walk_positions(opponent_of[side], ply + 1, plies - 1, at_position);
    take_back_move(position, side, e, undo);
  }
  return sum;
}

std::string square_name(int sq) {
  std::string s;
  s += static_cast<char>('a' + sq % 8);
  s += static_cast<char>('1' + sq / 8);
  return s;
}

RunResult run_program(const std::filesystem::path& dir, const std::vector<std::string>& args,
                      const std::string& input, int timeout_seconds) {
  const std::filesystem::path in_path = dir / ".stdin";
  const std::filesystem::path out_path = dir / ".stdout";
  {
    std::ofstream f(in_path, std::ios::binary);
    f << input;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(120);
    const int in = open(in_path.c_str(), O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) _exit(121);
    dup2(in, 0);
    dup2(out, 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(VELDRANE_EXE));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(VELDRANE_EXE, argv.data());
    _exit(122);
  }
  RunResult r;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      r.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
  std::ifstream out(out_path, std::ios::binary);
  std::ostringstream text;
  text << out.rdbuf();
  r.out = text.str();
  std::filesystem::remove(in_path);
  std::filesystem::remove(out_path);
  return r;
}

Side play_line(Side side, const char* line) {
  auto square = [](const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); };
  for (const char* p = line; *p; side = opponent_of[side]) {
    const PackedMove want = pack_move(square(p), square(p + 2));
    generate_moves(position, 2, side);
    bool played = false;
    for (int i = ply_start[2]; i < ply_start[3] && !played; ++i) {
      if (pack_move(move_list[i].from, move_list[i].to) != want) continue;
      UndoInfo undo;
      play_move(position, side, move_list[i], undo);
      played = true;
    }
    EXPECT_TRUE(played) << p;
    if (!played) break;
    p += 4;
    while (*p == ' ') ++p;
  }
  return side;
}

void deterministic_search(int16_t depth) {
  time_control_mode = 0;
  response_time = 100000;
  max_depth = depth;
  iteration_depth = 0;
  search_quiet = 1;
  contempt = 0;
}

void end_search_settings() {
  search_quiet = 0;
  max_depth = 29;
  contempt = 0;
}

TypedMove type_move(const char* word, bool console) {
  xboard_mode = console ? 0 : 1;
  TypedMove t{};
  testing::internal::CaptureStdout();
  t.result = parse_user_move(word, EntryMode::PLAY, &t.played);
  t.out = testing::internal::GetCapturedStdout();
  xboard_mode = 1;
  return t;
}
