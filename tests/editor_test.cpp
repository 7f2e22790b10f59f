// The board editor and the number prompts, fed through the program's own
// input reader.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "board/settings.h"
#include "board/state.h"
#include "book/book.h"
#include "frontend/display.h"
#include "frontend/editor.h"
#include "frontend/input.h"
#include "search/alphabeta.h"
#include "search/select.h"
#include "search/snapshot.h"
#include "tests/test_support.h"

namespace {

// Makes `text` the program's standard input from here on.
void feed_input(const std::string& text) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  std::fwrite(text.data(), 1, text.size(), f);
  std::fflush(f);
  const int fd = dup(fileno(f));
  std::fclose(f);
  lseek(fd, 0, SEEK_SET);
  input_reset(fd);
}

std::unique_ptr<PositionSnapshot> snapshot() {
  auto s = std::make_unique<PositionSnapshot>();
  save_position(position, *s);
  return s;
}

bool same_state(const PositionSnapshot& a, const PositionSnapshot& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

int pieces_on_board() {
  int n = 0;
  for (int sq = 0; sq < 64; ++sq) n += position.side_at[sq] != NEUTRAL;
  return n;
}

constexpr int A1 = 0, D1 = 3, E1 = 4, E2 = 12, E8 = 60, D8 = 59, H8 = 63;

class Editor : public ::testing::Test {
 protected:
  void SetUp() override { fresh_engine(); }
  void TearDown() override { input_reset(0); }
};

TEST_F(Editor, SetsUpKingAndQueenAgainstKing) {
  position.king_moves[WHITE] = 3;
  position.king_moves[BLACK] = 5;
  position.corner_moves[0] = 1;
  position.corner_moves[3] = 2;
  position.last_game_index = 4;
  position.last_irreversible = 2;
  iteration_depth = 7;
  feed_input("#\nKe1\nQd1\nc\nke8\n.\n");
  board_editor();
  EXPECT_EQ(pieces_on_board(), 3);
  EXPECT_EQ(position.piece_at[E1], KING);
  EXPECT_EQ(position.side_at[E1], WHITE);
  EXPECT_EQ(position.piece_at[D1], QUEEN);
  EXPECT_EQ(position.side_at[D1], WHITE);
  EXPECT_EQ(position.piece_at[E8], KING);
  EXPECT_EQ(position.side_at[E8], BLACK);
  // Kings on their home squares keep their counters.
  EXPECT_EQ(position.king_moves[WHITE], 3);
  EXPECT_EQ(position.king_moves[BLACK], 5);
  for (int n : position.corner_moves) EXPECT_EQ(n, 0);
  EXPECT_EQ(position.last_game_index, -1);
  EXPECT_EQ(position.last_irreversible, -1);  // no capture or pawn move since
  EXPECT_EQ(iteration_depth, 0);
  // Derived state follows the new board.
  EXPECT_EQ(position.non_king_count[WHITE], 1);
  EXPECT_EQ(position.non_king_count[BLACK], 0);
  EXPECT_EQ(position.material[WHITE], 1200 + 1100);
  EXPECT_EQ(position.material[BLACK], 1200);
  EXPECT_EQ(position.piece_squares[WHITE][0], E1);
  EXPECT_EQ(position.piece_squares[BLACK][0], E8);
}

TEST_F(Editor, ColourNotLetterCaseDecidesTheSide) {
  // The lower-case k before any "c" still places a White king.
  feed_input("# ke1 c Kd8 .\n");
  board_editor();
  EXPECT_EQ(position.side_at[E1], WHITE);
  EXPECT_EQ(position.piece_at[E1], KING);
  EXPECT_EQ(position.side_at[D8], BLACK);
  EXPECT_EQ(position.piece_at[D8], KING);
  // Only the Black king is away from its home square.
  EXPECT_EQ(position.king_moves[WHITE], 0);
  EXPECT_EQ(position.king_moves[BLACK], 10);
}

TEST_F(Editor, OtherLettersEmptySquaresAndDotMayCarryOne) {
  // xa1 empties a1, ".e2" empties e2 and then leaves the editor; the word
  // after it is not read.
  feed_input("xa1 .e2 Qh8\n");
  board_editor();
  EXPECT_EQ(position.side_at[A1], NEUTRAL);
  EXPECT_EQ(position.piece_at[A1], NO_PIECE);
  EXPECT_EQ(position.side_at[E2], NEUTRAL);
  EXPECT_EQ(position.piece_at[H8], ROOK);
  EXPECT_EQ(position.side_at[H8], BLACK);
  EXPECT_EQ(position.non_king_count[WHITE], 13);
  char word[16];
  ASSERT_TRUE(input_read_word(word, sizeof word));
  EXPECT_STREQ(word, "Qh8");
}

TEST_F(Editor, KingAwayFromHomeSquareCannotCastle) {
  feed_input("# Kg1 c kg8 .\n");
  board_editor();
  EXPECT_EQ(position.king_moves[WHITE], 10);
  EXPECT_EQ(position.king_moves[BLACK], 10);
}

TEST_F(Editor, UnplayablePositionsAreRefusedWhole) {
  const char* cases[] = {
      "# Ke1 .",                     // no Black king
      "# Ke1 Kd1 c ke8 .",           // two White kings
      "# Ke1 Pa8 c ke8 .",           // pawn on the last rank
      "# Ke1 c ke8 pd1 .",           // pawn on the first rank
      "# .",                         // nothing at all
      "Qa3 Qb3 Qc3 Qd3 Qe3 Qf3 Qg3 Qh3 Qa4 .",  // 16 White pieces besides the king
  };
  for (const char* input : cases) {
    fresh_engine();
    // A game in progress, with state the editor would otherwise reset.
    position.last_game_index = 2;
    position.last_irreversible = 1;
    position.game_record[0].move = pack_move(12, 28);
    position.king_moves[WHITE] = 1;
    position.castled[BLACK] = 1;
    position.corner_moves[1] = 3;
    position.ep_square = 20;
    iteration_depth = 4;
    const auto before = snapshot();
    feed_input(std::string(input) + "\n");
    board_editor();
    EXPECT_TRUE(same_state(*before, *snapshot())) << input;
    EXPECT_EQ(position.ep_square, 20) << input;
  }
}

TEST_F(Editor, TheSideNotToMoveMayNotStandInCheck) {
  // White to move: Black's king, in check from the rook, would be taken.
  const auto before = snapshot();
  feed_input("# Ke1 Re7 c ke8 .\n");
  board_editor();
  EXPECT_TRUE(same_state(*before, *snapshot()));
  // With Black to move the same check is Black's to answer.
  load_fen("4k3/8/8/8/8/8/8/4K3 b - - 0 1");
  feed_input("# Ke1 Re7 c ke8 .\n");
  board_editor();
  EXPECT_EQ(position.piece_at[E8 - 8], ROOK);
  EXPECT_EQ(side_on_move(position), BLACK);
}

TEST_F(Editor, LongWordsAreCutAndTheirRestDropped) {
  // The word is cut at 79 characters; the rest, which spells further
  // edits, is read and dropped rather than taken as more words.
  std::string word = "Kd1";
  while (word.size() < 200) word += "Qa1";
  feed_input("#\n" + word + "\nc ke8 .\n");
  board_editor();
  EXPECT_EQ(pieces_on_board(), 2);
  EXPECT_EQ(position.piece_at[D1], KING);
  EXPECT_EQ(position.side_at[A1], NEUTRAL);
}

TEST_F(Editor, EndOfInputLeavesLikeDot) {
  feed_input("# Ke1 c ke8");
  board_editor();
  EXPECT_EQ(pieces_on_board(), 2);
  EXPECT_EQ(position.last_game_index, -1);
}

TEST_F(Editor, AcceptedPositionSwitchesTheBookOff) {
  // Book lines start from the initial position; an edited one must not
  // pick them up.
  char path[] = "/tmp/veldrane-editor-book-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const char text[] = "e2e4 e7e5\n\n";
  ASSERT_EQ(write(fd, text, sizeof text - 1), static_cast<ssize_t>(sizeof text - 1));
  close(fd);
  load_book_file(path);
  ASSERT_NE(book_lines, nullptr);
  feed_input("xa1 .\n");
  board_editor();
  EXPECT_EQ(book_lines, nullptr);
  // A refused position leaves the book as it was.
  load_book_file(path);
  feed_input("# .\n");
  board_editor();
  EXPECT_NE(book_lines, nullptr);
  book_off();
  unlink(path);
}

struct PromptCase {
  const char* input;
  int16_t start;
  int16_t expected;
};

TEST(Prompts, DepthIsKeptWithinTheSearchLimits) {
  const PromptCase cases[] = {
      {"6\n", 29, 6},   {"1\n", 29, 1},     {"29\n", 5, 29},
      {"30\n", 5, 29},  {"0\n", 5, 1},      {"-7\n", 5, 1},
      {"99999999999999999999999\n", 5, 29}, {"  \n\n 12\n", 5, 12},
  };
  fresh_engine();
  for (const auto& c : cases) {
    max_depth = c.start;
    feed_input(c.input);
    prompt_depth();
    EXPECT_EQ(max_depth, c.expected) << c.input;
  }
  input_reset(0);
}

TEST(Prompts, ContemptIsKeptWithinBounds) {
  const PromptCase cases[] = {
      {"25\n", 0, 25},        {"-40\n", 0, -40},     {"1000\n", 0, 1000},
      {"1001\n", 0, 1000},    {"-70000\n", 0, -1000}, {"40000\n", 3, 1000},
  };
  fresh_engine();
  for (const auto& c : cases) {
    contempt = c.start;
    feed_input(c.input);
    prompt_contempt();
    EXPECT_EQ(contempt, c.expected) << c.input;
  }
  input_reset(0);
}

TEST(Prompts, TextThatIsNoNumberStaysForTheInterpreter) {
  fresh_engine();
  max_depth = 9;
  feed_input("help\n");
  prompt_depth();
  EXPECT_EQ(max_depth, 9);
  char word[16];
  ASSERT_TRUE(input_read_word(word, sizeof word));
  EXPECT_STREQ(word, "help");
  contempt = 4;
  feed_input("");
  prompt_contempt();
  EXPECT_EQ(contempt, 4);
  input_reset(0);
}

// What a call prints on standard output.
template <typename F>
std::string printed_by(F call) {
  std::fflush(stdout);
  std::FILE* f = std::tmpfile();
  const int saved = dup(1);
  dup2(fileno(f), 1);
  call();
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  std::string text;
  std::rewind(f);
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  std::fclose(f);
  return text;
}

// The hint is the reply predicted for the side to move, in the console's
// form or the protocol's; nothing when there is none, or when the move is no
// legal move of the position on the board (it was predicted for another).
TEST(Hint, ShowsThePredictedReplyOrNothing) {
  const struct {
    const char* line;  // played from the initial position
    PackedMove hint;
    bool xboard;
    const char* printed;
  } cases[] = {
      {"e2e4", 0, false, ""},
      {"e2e4", pack_move(52, 36), false, "try e7e5\n"},
      {"e2e4", pack_move(52, 36), true, "Hint: e7e5\n"},
      {"", pack_move(52, 36), false, ""},       // White to move
      {"", pack_move(6, 21), true, "Hint: g1f3\n"},
      {"g1f3", pack_move(6, 21), false, ""},    // no piece on g1
      {"e2e4 e7e6 e4e5", pack_move(51, 35), false, "try d7d5\n"},
      {"e2e4 e7e6 e4e5 f7f6", pack_move(51, 35), false, ""},  // a move of Black
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    fresh_engine();
    play_line(WHITE, c.line);
    xboard_mode = c.xboard;
    hint_move = c.hint;
    EXPECT_EQ(printed_by(show_hint), c.printed);
    xboard_mode = 1;
  }
}

}  // namespace
