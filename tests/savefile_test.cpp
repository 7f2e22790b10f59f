// Saved games: the format written, the round trip, and the refusal of
// files that are not well-formed save files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "board/makemove.h"
#include "board/state.h"
#include "frontend/filecommands.h"
#include "frontend/game.h"
#include "frontend/input.h"
#include "frontend/moveentry.h"
#include "gamefile/savefile.h"
#include "search/clock.h"
#include "search/select.h"
#include "search/snapshot.h"
#include "tests/test_support.h"

namespace {

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_text(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::string join_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  return text;
}

std::unique_ptr<PositionSnapshot> snapshot() {
  auto s = std::make_unique<PositionSnapshot>();
  save_position(position, *s);
  return s;
}

class SaveFile : public ::testing::Test {
 protected:
  void SetUp() override {
    fresh_engine();
    char dir[] = "/tmp/veldrane-save-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    input_reset(0);
  }
  std::string path(const char* name) const { return dir_ + "/" + name; }

  // The game after 1. e4 e5 2. Nf3 with engine statistics, under a time
  // control, written straight into the state.
  void set_up_game() {
    load_fen("rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2");
    player_side = BLACK;
    computer_side = WHITE;
    position.last_irreversible = 1;
    position.castled[WHITE] = 0;
    position.castled[BLACK] = 1;
    position.king_moves[WHITE] = 2;
    position.king_moves[BLACK] = 0;
    time_control_mode = 2;
    move_overhead = 1;
    clock_left[WHITE] = 281;
    clock_left[BLACK] = -3;
    moves_left[WHITE] = 38;
    moves_left[BLACK] = -1;
    const GameRecordEntry record[3] = {
        {pack_move(12, 28), 31, 6, 4, NO_PIECE, NEUTRAL, 123456, 0},
        {pack_move(52, 36), 0, 0, 2, NO_PIECE, NEUTRAL, 0, 0},
        {pack_move(6, 21), -15, 7, 5, NO_PIECE, NEUTRAL, 98765, 0},
    };
    for (int i = 0; i < 3; ++i) position.game_record[i] = record[i];
    position.last_game_index = 2;
  }

  std::string dir_;
};

TEST_F(SaveFile, NewGameIsWrittenLineByLine) {
  ASSERT_TRUE(save_game_to(position, path("new.000").c_str()));
  std::string expected = "2 1 0\n0 0 0 0\n0 0\n0 0 0 0\n";
  const int back_rank[8] = {4, 2, 3, 5, 6, 3, 2, 4};
  for (int f = 0; f < 8; ++f) expected += std::to_string(back_rank[f] * 256 + 1) + "\n";
  for (int f = 0; f < 8; ++f) expected += "257\n";
  for (int i = 0; i < 32; ++i) expected += "0\n";
  for (int f = 0; f < 8; ++f) expected += "258\n";
  for (int f = 0; f < 8; ++f) expected += std::to_string(back_rank[f] * 256 + 2) + "\n";
  EXPECT_EQ(read_text(path("new.000")), expected);
}

TEST_F(SaveFile, RecordLinesPutNodesBeforeTime) {
  set_up_game();
  position.game_record[1].captured_kind = KNIGHT;
  position.game_record[1].captured_side = WHITE;
  ASSERT_TRUE(save_game_to(position, path("g.000").c_str()));
  const auto lines = split_lines(read_text(path("g.000")));
  ASSERT_EQ(lines.size(), 4u + 64u + 3u);
  EXPECT_EQ(lines[0], "1 2 1");
  EXPECT_EQ(lines[1], "0 1 2 0");
  EXPECT_EQ(lines[2], "2 1");
  EXPECT_EQ(lines[3], "281 -3 38 -1");
  EXPECT_EQ(lines[68], "3100 31 6 123456 4 0 0");
  EXPECT_EQ(lines[69], "13348 0 0 0 2 2 1");
  EXPECT_EQ(lines[70], "1557 -15 7 98765 5 0 0");
}

TEST_F(SaveFile, RoundTripRestoresTheWholeGame) {
  set_up_game();
  time_control_mode = 1;
  ASSERT_TRUE(save_game_to(position, path("g.000").c_str()));
  const auto saved = snapshot();
  fresh_engine();
  position.ep_square = 44;
  position.corner_moves[2] = 5;
  iteration_depth = 3;
  ASSERT_EQ(load_game_from(position, path("g.000").c_str()), 1);
  EXPECT_EQ(std::memcmp(position.piece_at, saved->position.piece_at, sizeof position.piece_at), 0);
  EXPECT_EQ(std::memcmp(position.side_at, saved->position.side_at, sizeof position.side_at), 0);
  EXPECT_EQ(player_side, BLACK);
  EXPECT_EQ(computer_side, WHITE);
  EXPECT_EQ(position.last_irreversible, 1);
  EXPECT_EQ(position.castled[BLACK], 1);
  EXPECT_EQ(position.king_moves[WHITE], 2);
  EXPECT_EQ(move_overhead, 1);
  EXPECT_EQ(clock_left[WHITE], 281);
  EXPECT_EQ(clock_left[BLACK], -3);
  EXPECT_EQ(moves_left[WHITE], 38);
  EXPECT_EQ(moves_left[BLACK], -1);
  EXPECT_EQ(time_control_mode, 1);
  ASSERT_EQ(position.last_game_index, 2);
  for (int i = 0; i <= 2; ++i) {
    const GameRecordEntry &a = position.game_record[i], &b = saved->position.game_record[i];
    EXPECT_EQ(a.move, b.move) << i;
    EXPECT_EQ(a.score, b.score) << i;
    EXPECT_EQ(a.depth, b.depth) << i;
    EXPECT_EQ(a.time, b.time) << i;
    EXPECT_EQ(a.nodes, b.nodes) << i;
    EXPECT_EQ(a.captured_kind, b.captured_kind) << i;
    EXPECT_EQ(a.captured_side, b.captured_side) << i;
  }
  // Derived state is recomputed from the board.
  EXPECT_EQ(position.position_key, saved->position.position_key);
  EXPECT_EQ(position.position_lock, saved->position.position_lock);
  EXPECT_EQ(position.material[WHITE], saved->position.material[WHITE]);
  EXPECT_EQ(position.ep_square, -1);
  EXPECT_EQ(iteration_depth, 0);
  for (int n : position.corner_moves) EXPECT_EQ(n, 0);
  // Saving again gives the same file.
  ASSERT_TRUE(save_game_to(position, path("again.000").c_str()));
  EXPECT_EQ(read_text(path("again.000")), read_text(path("g.000")));
}

// A White clock above 0 means a time control with moves per period,
// whatever mode the file names.
TEST_F(SaveFile, PositiveWhiteClockSwitchesToMovesPerPeriod) {
  for (int mode = 0; mode <= 2; ++mode)
    for (int32_t clock : {0, 281}) {
      set_up_game();
      clock_left[WHITE] = clock;
      time_control_mode = static_cast<int16_t>(mode);
      ASSERT_TRUE(save_game_to(position, path("m.000").c_str()));
      fresh_engine();
      ASSERT_EQ(load_game_from(position, path("m.000").c_str()), 1);
      EXPECT_EQ(time_control_mode, clock > 0 ? 1 : mode) << mode << " " << clock;
    }
}

TEST_F(SaveFile, BlankLinesAfterTheRecordAreAccepted) {
  set_up_game();
  ASSERT_TRUE(save_game_to(position, path("g.000").c_str()));
  write_text(path("g.000"), read_text(path("g.000")) + "\n  \n");
  fresh_engine();
  ASSERT_EQ(load_game_from(position, path("g.000").c_str()), 1);
  EXPECT_EQ(position.last_game_index, 2);
}

TEST_F(SaveFile, MissingFileChangesNothing) {
  set_up_game();
  position.ep_square = 20;
  const auto before = snapshot();
  EXPECT_EQ(load_game_from(position, path("none.000").c_str()), 0);
  EXPECT_EQ(std::memcmp(before.get(), snapshot().get(), sizeof(PositionSnapshot)), 0);
}

// "undo" after loading needs each entry's promotion and en-passant nature,
// which the file does not hold: they are worked out from the moves.
TEST_F(SaveFile, LoadedGameUndoesPromotionAndEnPassant) {
  const char* moves[] = {"e2e4", "a7a6", "e4e5", "d7d5", "e5d6", "g7g5", "h2h4", "h7h6",
                         "h4g5", "f8g7", "g5h6", "g8f6", "h6g7", "b8c6", "g7h8"};
  struct Board {
    int16_t piece[64], side[64];
  };
  std::vector<Board> boards;
  auto keep_board = [&boards] {
    Board b;
    std::memcpy(b.piece, position.piece_at, sizeof b.piece);
    std::memcpy(b.side, position.side_at, sizeof b.side);
    boards.push_back(b);
  };
  keep_board();
  for (const char* m : moves) {
    PackedMove played = 0;
    ASSERT_EQ(parse_user_move(m, EntryMode::PLAY, &played), 1) << m;
    std::swap(player_side, computer_side);
    keep_board();
  }
  ASSERT_EQ(position.piece_at[63], QUEEN);
  ASSERT_TRUE(save_game_to(position, path("promo.000").c_str()));
  fresh_engine();
  ASSERT_EQ(load_game_from(position, path("promo.000").c_str()), 1);
  ASSERT_EQ(position.last_game_index, 14);
  for (int i = 14; i >= 0; --i) {
    undo_last_move();
    EXPECT_EQ(std::memcmp(position.piece_at, boards[i].piece, sizeof position.piece_at), 0) << "undo to " << i;
    EXPECT_EQ(std::memcmp(position.side_at, boards[i].side, sizeof position.side_at), 0) << "undo to " << i;
  }
}

// A broken copy of a good file: the line at `index` replaced by `text`
// (erased when text is null), or the lines from `index` on cut off.
struct Mutation {
  const char* what;
  int index;
  const char* text;
  bool cut = false;
};

TEST_F(SaveFile, MalformedFilesAreRefusedWithTheGameUnchanged) {
  set_up_game();
  ASSERT_TRUE(save_game_to(position, path("good.000").c_str()));
  const auto good = split_lines(read_text(path("good.000")));
  const std::string long_line(400, '7');
  const Mutation cases[] = {
      {"empty file", 0, nullptr, true},
      {"three header lines", 3, nullptr, true},
      {"63 square lines", 67, nullptr, true},
      {"side code 3", 0, "3 1 0"},
      {"side code 0", 0, "2 0 0"},
      {"two numbers on line 1", 0, "2 1"},
      {"four numbers on line 1", 0, "2 1 0 0"},
      {"text among the numbers", 0, "2 x 0"},
      {"number glued to text", 0, "2 1 0x"},
      {"negative last irreversible", 0, "2 1 -1"},
      {"castled 2", 1, "0 2 0 0"},
      {"negative king moves", 1, "0 0 -1 0"},
      {"time control mode 3", 2, "3 0"},
      {"overhead beyond 16 bits", 2, "0 40000"},
      {"clock beyond 32 bits", 3, "99999999999 0 0 0"},
      {"square kind 7", 4, "1793"},
      {"square side code 3", 4, "1027"},
      {"empty square with a side", 20, "1"},
      {"piece without a side", 20, "256"},
      {"negative square code", 20, "-1"},
      {"second White king", 20, "1537"},
      {"Black king missing", 64, "0"},
      {"pawn on the first rank", 5, "257"},
      {"six numbers in a record line", 68, "3100 31 6 123456 4 0"},
      {"eight numbers in a record line", 68, "3100 31 6 123456 4 0 0 0"},
      {"move from square 64 (a knight's code on a1e4)", 68, "16412 31 6 123456 4 0 0"},
      {"knight's code on a pawn's double step", 68, "19484 31 6 123456 4 0 0"},
      {"rook's code on a step two files wide", 68, "62526 31 6 123456 4 0 0"},
      {"bishop's code on a step along the last rank", 68, "48189 31 6 123456 4 0 0"},
      {"knight's code on a step back from the last rank", 68, "31796 31 6 123456 4 0 0"},
      {"move onto square 64", 68, "3136 31 6 123456 4 0 0"},
      {"move 0", 68, "0 0 0 0 0 0 0"},
      {"move beyond 16 bits", 68, "68636 31 6 123456 4 0 0"},
      {"captured king", 68, "3100 31 6 123456 4 6 2"},
      {"captured side code 3", 68, "3100 31 6 123456 4 0 3"},
      {"captured piece without a side", 68, "3100 31 6 123456 4 1 0"},
      {"score beyond 16 bits", 68, "3100 40000 6 123456 4 0 0"},
      {"record text", 69, "e7e5"},
      {"overlong line", 69, long_line.c_str()},
  };
  for (const Mutation& m : cases) {
    std::vector<std::string> lines = good;
    if (m.cut)
      lines.resize(m.index);
    else if (!m.text)
      lines.erase(lines.begin() + m.index);
    else
      lines[m.index] = m.text;
    write_text(path("bad.000"), join_lines(lines));
    fresh_engine();
    // A game in progress, with state a load would otherwise reset.
    load_fen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    position.last_game_index = 0;
    position.game_record[0] = {pack_move(51, 35), 0, 0, 0, NO_PIECE, NEUTRAL, 0, 0};
    iteration_depth = 5;
    position.corner_moves[1] = 2;
    const auto before = snapshot();
    EXPECT_EQ(load_game_from(position, path("bad.000").c_str()), -1) << m.what;
    EXPECT_EQ(std::memcmp(before.get(), snapshot().get(), sizeof(PositionSnapshot)), 0) << m.what;
  }
}

TEST_F(SaveFile, RecordLongerThanAGameIsRefused) {
  fresh_engine();
  ASSERT_TRUE(save_game_to(position, path("base.000").c_str()));
  const std::string base = read_text(path("base.000"));
  std::string record;
  for (int i = 0; i < GAME_MOVES_MAX; ++i) record += i % 2 ? "15422 0 0 0 0 0 0\n" : "1541 0 0 0 0 0 0\n";
  write_text(path("full.000"), base + record);
  ASSERT_EQ(load_game_from(position, path("full.000").c_str()), 1);
  EXPECT_EQ(position.last_game_index, GAME_MOVES_MAX - 1);
  fresh_engine();
  write_text(path("over.000"), base + record + "1541 0 0 0 0 0 0\n");
  EXPECT_EQ(load_game_from(position, path("over.000").c_str()), -1);
  EXPECT_EQ(position.last_game_index, -1);
}

// The prompts take the first word of the answer line: an empty answer is
// the default name, and a name over 255 characters is refused.
TEST_F(SaveFile, FileNameComesFromTheAnswerLine) {
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  std::FILE* f = std::tmpfile();
  const std::string long_name(256, 'n');
  const std::string input = "\n  named.sav  ignored words\n" + long_name + "\n" + std::string(255, 'm') + "\n";
  std::fwrite(input.data(), 1, input.size(), f);
  std::fflush(f);
  const int fd = dup(fileno(f));
  std::fclose(f);
  lseek(fd, 0, SEEK_SET);
  input_reset(fd);
  write_save_file();
  write_save_file();
  write_save_file();
  write_save_file();
  EXPECT_EQ(access(DEFAULT_SAVE_NAME, F_OK), 0);
  EXPECT_EQ(access("named.sav", F_OK), 0);
  EXPECT_NE(access(long_name.c_str(), F_OK), 0);
  EXPECT_EQ(access(std::string(255, 'm').c_str(), F_OK), 0);
  ASSERT_EQ(chdir("/"), 0);
}

}  // namespace
