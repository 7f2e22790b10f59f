// The opening book: reading the book file format, choosing book moves, and
// the legality of every line of the shipped book.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/movegen.h"
#include "board/state.h"
#include "board/tables.h"
#include "book/book.h"
#include "frontend/moveentry.h"
#include "search/clock.h"
#include "search/select.h"
#include "tests/test_support.h"

namespace {

std::string move_name(PackedMove m) {
  return square_name(move_from(m)) + square_name(move_to(m));
}

PackedMove move_of(const std::string& text) {
  return pack_move((text[0] - 'a') + 8 * (text[1] - '1'), (text[2] - 'a') + 8 * (text[3] - '1'));
}

// The book's lines in file order, each as its moves' names.
std::vector<std::vector<std::string>> book_contents() {
  std::vector<std::vector<std::string>> lines;
  for (const BookLine* l = book_lines; l; l = l->next) {
    std::vector<std::string> moves;
    for (const PackedMove* m = l->moves; *m; ++m) moves.push_back(move_name(*m));
    lines.insert(lines.begin(), moves);
  }
  return lines;
}

class BookFile : public ::testing::Test {
 protected:
  void SetUp() override {
    fresh_engine();
    char name[] = "/tmp/veldrane-book-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    path_ = name;
  }
  void TearDown() override {
    book_off();
    unlink(path_.c_str());
  }
  void load(const std::string& text) {
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << text;
    load_book_file(path_.c_str());
  }
  std::string path_;
};

using Lines = std::vector<std::vector<std::string>>;

struct ReaderCase {
  const char* what;
  std::string text;
  Lines expected;
};

std::string repeated(const std::string& token, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += token + " ";
  return s;
}

TEST_F(BookFile, ReadsTheFormat) {
  const std::vector<std::string> ninety_nine(99, "g1f3");
  const ReaderCase cases[] = {
      {"a line spanning text lines", "e2e4 e7e5 g1f3\nb8c6\n\n",
       {{"e2e4", "e7e5", "g1f3", "b8c6"}}},
      {"no blank line at the end", "e2e4 e7e5 g1f3\nb8c6\n", {}},
      {"no line feed at the end", "e2e4 e7e5\n\nd2d4", {{"e2e4", "e7e5"}}},
      {"a comment ends the line before it", "e2e4 e7e5\n! open games\nd2d4 d7d5\n! end\n",
       {{"e2e4", "e7e5"}, {"d2d4", "d7d5"}}},
      {"a comment token in mid line", "e2e4 e7e5 !rest g1f3\nd2d4\n\n",
       {{"e2e4", "e7e5"}, {"d2d4"}}},
      {"comments and blank lines alone", "! nothing\n\n\n!\n", {}},
      {"castling as fifth and sixth move", "e2e4 e7e5 g1f3 b8c6 o-o o-o\n\n",
       {{"e2e4", "e7e5", "g1f3", "b8c6", "e1g1", "e8g8"}}},
      {"long castling for each side", "d2d4 d7d5 o-o-o o-o-o\n\n",
       {{"d2d4", "d7d5", "e1c1", "e8c8"}}},
      {"each line starts with White", "e2e4 o-o\n\no-o\n\n", {{"e2e4", "e8g8"}, {"e1g1"}}},
      {"extra spaces", "  e2e4    e7e5  \n\n", {{"e2e4", "e7e5"}}},
      {"CR LF line ends", "e2e4 e7e5\r\ng1f3\r\n\r\n", {{"e2e4", "e7e5", "g1f3"}}},
      {"a one-character token ends the line and its text line",
       "e2e4 e7e5 x d2d4\nc2c4\n\n", {{"e2e4", "e7e5"}, {"c2c4"}}},
      {"rank 9 drops its line", "e2e4 e7e9 g1f3\n\nd2d4\n\n", {{"d2d4"}}},
      {"file i drops its line", "i2i4\n\nd2d4\n\n", {{"d2d4"}}},
      {"capital letters drop their line", "E2E4\n\nd2d4\n\n", {{"d2d4"}}},
      {"three characters drop their line", "e2e4 e7e\n\nd2d4\n\n", {{"d2d4"}}},
      {"five characters drop their line", "e2e4 e7e5q\n\nd2d4\n\n", {{"d2d4"}}},
      {"rank 0 drops its line", "e0e4\n\nd2d4\n\n", {{"d2d4"}}},
      {"a bad token drops the moves after it too", "e2e4 zz99 g1f3\nb8c6\n\nd2d4\n\n",
       {{"d2d4"}}},
      {"a token over 98 characters drops its line",
       "e2e4 " + std::string(99, 'e') + "\n\nd2d4\n\n", {{"d2d4"}}},
      {"a long comment is still a comment", "e2e4\n!" + std::string(300, 'x') + "\nd2d4\n\n",
       {{"e2e4"}, {"d2d4"}}},
      {"a line of 99 moves is kept whole", repeated("g1f3", 99) + "\n\n", {ninety_nine}},
      {"a longer line keeps its first 99 moves", repeated("g1f3", 120) + "\n\n", {ninety_nine}},
  };
  for (const ReaderCase& c : cases) {
    load(c.text);
    EXPECT_EQ(book_contents(), c.expected) << c.what;
  }
}

TEST_F(BookFile, ReadMoveReportsEachToken) {
  std::ofstream(path_, std::ios::binary) << "e2e4 ! note\n\ne9e4 o-o-o";
  std::FILE* f = std::fopen(path_.c_str(), "r");
  ASSERT_NE(f, nullptr);
  PackedMove m = 0;
  EXPECT_EQ(read_book_move(f, &m, WHITE), 1);
  EXPECT_EQ(m, move_of("e2e4"));
  EXPECT_EQ(read_book_move(f, &m, WHITE), 0);  // the comment and its text line
  EXPECT_EQ(read_book_move(f, &m, WHITE), 0);  // the blank line
  EXPECT_EQ(read_book_move(f, &m, WHITE), BOOK_BAD_TOKEN);
  EXPECT_EQ(read_book_move(f, &m, BLACK), -1);  // a token ended by the end of file
  std::fclose(f);
}

TEST_F(BookFile, ReadingAgainReplacesTheBook) {
  load("e2e4 e7e5\n\nd2d4\n\n");
  ASSERT_EQ(book_contents().size(), 2u);
  load("c2c4\n\n");
  EXPECT_EQ(book_contents(), (Lines{{"c2c4"}}));
  // A file that cannot be opened leaves the book as it was.
  load_book_file("/nonexistent/veldrane.book");
  EXPECT_EQ(book_contents(), (Lines{{"c2c4"}}));
  book_off();
  EXPECT_EQ(book_lines, nullptr);
  load_book_file("/nonexistent/veldrane.book");
  EXPECT_EQ(book_lines, nullptr);
}

// A root list of the given moves, each with a negative ordering score as
// generation gives them.
void set_root(const std::vector<std::string>& moves) {
  ply_start[1] = 0;
  int i = 0;
  for (const auto& text : moves) {
    const PackedMove m = move_of(text);
    move_list[i] = MoveEntry{move_from(m), move_to(m), static_cast<int16_t>(-100 - i), 0};
    ++i;
  }
  ply_start[2] = static_cast<int16_t>(i);
}

void set_record(const std::vector<std::string>& moves) {
  position.last_game_index = -1;
  for (const auto& text : moves) position.game_record[++position.last_game_index].move = move_of(text);
}

const std::vector<std::string> white_first = {"a2a3", "c2c4", "d2d4", "e2e4", "g1f3", "b1c3"};

const char chooser_book[] =
    "e2e4 e7e5 g1f3 b8c6\n\n"
    "e2e4 c7c5 g1f3\n\n"
    "e2e4 d7d5 e4d5 d8d5\n\n"
    "e2e4 d7d5 e4d5 g8f6\n\n"
    "e2e4 d7d5\n\n"
    "d2d4 d7d5 c2c4\n\n"
    "c2c4 e7e5\n\n";

TEST_F(BookFile, ChoosesAmongLinesThatMatchTheGame) {
  load(chooser_book);
  std::set<std::string> first_moves;
  for (int64_t second = 1000; second < 1060; ++second) {
    interval_start = second;
    set_record({});
    set_root(white_first);
    choose_book_move(position);
    ASSERT_NE(book_lines, nullptr);
    EXPECT_EQ(move_list[0].score, 0);
    const std::string chosen = move_name(pack_move(move_list[0].from, move_list[0].to));
    first_moves.insert(chosen);
    // The hint is the reply the chosen line gives.
    const std::string hint = move_name(hint_move);
    if (chosen == "e2e4")
      EXPECT_TRUE(hint == "e7e5" || hint == "c7c5" || hint == "d7d5") << hint;
    else if (chosen == "d2d4")
      EXPECT_EQ(hint, "d7d5");
    else
      EXPECT_EQ(hint, "e7e5");
  }
  EXPECT_EQ(first_moves, (std::set<std::string>{"e2e4", "d2d4", "c2c4"}));

  // After 1. e4 d5 only the lines going on from there are candidates, and
  // a line that ends there offers nothing.
  std::set<std::string> replies;
  for (int64_t second = 2000; second < 2040; ++second) {
    interval_start = second;
    set_record({"e2e4", "d7d5"});
    set_root({"a2a3", "e4e5", "e4d5", "g1f3", "d2d4"});
    choose_book_move(position);
    ASSERT_NE(book_lines, nullptr);
    const std::string chosen = move_name(pack_move(move_list[0].from, move_list[0].to));
    replies.insert(chosen);
    EXPECT_TRUE(move_name(hint_move) == "d8d5" || move_name(hint_move) == "g8f6");
  }
  EXPECT_EQ(replies, (std::set<std::string>{"e4d5"}));
}

TEST_F(BookFile, SameSecondGivesTheSameChoice) {
  load(chooser_book);
  interval_start = 4242;
  set_record({});
  set_root(white_first);
  choose_book_move(position);
  const MoveEntry first = move_list[0];
  set_root(white_first);
  choose_book_move(position);
  EXPECT_EQ(move_list[0].from, first.from);
  EXPECT_EQ(move_list[0].to, first.to);
}

TEST_F(BookFile, GameLeavingTheBookSwitchesItOff) {
  const struct {
    const char* what;
    std::vector<std::string> record;
    std::vector<std::string> root;
  } cases[] = {
      {"a move no line holds", {"a2a3"}, {"e7e5", "d7d5"}},
      {"a line that ends here", {"e2e4", "d7d5", "e4d5", "d8d5"}, {"b1c3", "d2d4"}},
      {"the book move is not in the root list", {"c2c4"}, {"d7d5", "g8f6"}},
      {"no root moves at all", {}, {}},
  };
  for (const auto& c : cases) {
    load(chooser_book);
    set_record(c.record);
    set_root(c.root);
    interval_start = 77;
    choose_book_move(position);
    EXPECT_EQ(book_lines, nullptr) << c.what;
    if (!c.root.empty()) {
      EXPECT_LT(move_list[0].score, 0) << c.what;
    }
  }
}

}  // namespace

namespace {

// Plays a coordinate move for the side to move through move entry, as typed.
bool play_typed(const std::string& text) {
  PackedMove played = 0;
  if (!parse_user_move(text.c_str(), EntryMode::PLAY, &played) || played != move_of(text))
    return false;
  player_side = opponent_of[player_side];
  computer_side = opponent_of[computer_side];
  return true;
}

TEST_F(BookFile, ChoosesFromGeneratedRootMoves) {
  load(chooser_book);
  // Typed moves restart the clock interval from here, which also seeds the
  // book's draws.
  interval_start = now_seconds();
  ply_start[1] = 0;
  generate_moves(position, 1, WHITE);
  choose_book_move(position);
  ASSERT_NE(book_lines, nullptr);
  const std::string first = move_name(pack_move(move_list[0].from, move_list[0].to));
  EXPECT_TRUE(first == "e2e4" || first == "d2d4" || first == "c2c4") << first;

  ASSERT_TRUE(play_typed("e2e4"));
  ASSERT_TRUE(play_typed("d7d5"));
  ply_start[1] = 0;
  generate_moves(position, 1, WHITE);
  choose_book_move(position);
  ASSERT_NE(book_lines, nullptr);
  EXPECT_EQ(move_name(pack_move(move_list[0].from, move_list[0].to)), "e4d5");

  // 2. Nc3 leaves every line: the book goes off and stays off.
  ASSERT_TRUE(play_typed("b1c3"));
  ASSERT_TRUE(play_typed("d5e4"));
  ply_start[1] = 0;
  generate_moves(position, 1, WHITE);
  choose_book_move(position);
  EXPECT_EQ(book_lines, nullptr);
  EXPECT_LT(move_list[0].score, 0);
}

// Every line of the shipped book is replayed from the initial position
// through move entry, as if typed; each move must be accepted there.
TEST(ShippedBook, EveryLineIsLegalPlay) {
  fresh_engine();
  const std::string path = std::string(VELDRANE_SOURCE_DIR) + "/" + BOOK_FILE_NAME;
  load_book_file(path.c_str());
  const Lines lines = book_contents();
  book_off();

  // Each text line holding moves is one line of play: nothing may run
  // into the next line or be dropped by the reader.
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  std::string text;
  size_t text_lines = 0;
  while (std::getline(in, text))
    if (!text.empty() && text[0] != '!') ++text_lines;
  EXPECT_EQ(lines.size(), text_lines);
  EXPECT_GE(lines.size(), 150u);

  std::set<std::string> white_first, black_replies;
  for (const auto& line : lines) {
    EXPECT_GE(line.size(), 8u);
    EXPECT_LE(line.size(), 20u);
    fresh_engine();
    std::string played;
    for (const auto& move : line) {
      played += move + " ";
      ASSERT_TRUE(play_typed(move)) << "not legal: " << played;
    }
    white_first.insert(line[0]);
    black_replies.insert(line[0] + line[1]);
  }
  // Replies as Black to each of the main first moves.
  for (const char* first : {"e2e4", "d2d4", "c2c4", "g1f3"}) {
    EXPECT_TRUE(white_first.count(first)) << first;
    int replies = 0;
    for (const auto& r : black_replies) replies += r.rfind(first, 0) == 0;
    EXPECT_GE(replies, 2) << first;
  }
}

}  // namespace
