// The UCI commands that set options and positions, carried out in the
// engine's own process.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "board/state.h"
#include "book/book.h"
#include "frontend/commands.h"
#include "frontend/searchinput.h"
#include "frontend/uci.h"
#include "search/snapshot.h"
#include "search/tt.h"
#include "tests/test_support.h"

namespace {

constexpr int sq(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

class Uci : public ::testing::Test {
 protected:
  void SetUp() override {
    fresh_engine();
    testing::internal::CaptureStdout();
    enter_uci_mode();
    testing::internal::GetCapturedStdout();
  }
  void TearDown() override {
    uci_mode = 0;
    gui_search_rules = nullptr;
    resize_tt(TT_DEFAULT_MEGABYTES);
    book_off();
  }
  // What the command prints.
  static std::string run(const char* line) {
    testing::internal::CaptureStdout();
    uci_command(line);
    return testing::internal::GetCapturedStdout();
  }
};

TEST_F(Uci, HashOptionResizesTheTableWhateverTheCaseOfItsName) {
  EXPECT_EQ(run("setoption name Hash value 16"), "");
  EXPECT_EQ(tt_megabytes(), 16);
  run("setoption name hash value 8");
  EXPECT_EQ(tt_megabytes(), 8);
  run("setoption name Hash value lots");
  EXPECT_EQ(tt_megabytes(), 8);
  run("setoption name Hash");
  EXPECT_EQ(tt_megabytes(), 8);
}

TEST_F(Uci, OwnBookOffDropsTheBookUntilItIsOnAgain) {
  const std::string path = std::string(VELDRANE_SOURCE_DIR) + "/" + BOOK_FILE_NAME;
  load_book_file(path.c_str());
  ASSERT_NE(book_lines, nullptr);
  run("setoption name OwnBook value false");
  EXPECT_EQ(book_lines, nullptr);
  run("setoption name OwnBook value true");
  run("setoption name Unknown Option value 3");
  EXPECT_EQ(book_lines, nullptr);  // read again at the next new game
}

TEST_F(Uci, ClearHashEmptiesTheTable) {
  TTEntry& e = tt_slot(WHITE);
  e.lock = position_lock;
  e.generation = tt_generation;
  run("setoption name Clear Hash");
  EXPECT_NE(tt_slot(WHITE).generation, tt_generation);
}

TEST_F(Uci, PositionPlaysCastlingEnPassantAndUnderPromotions) {
  EXPECT_EQ(run("position fen r3k3/1P6/8/3pP3/8/8/8/R3K2R w KQq d6 0 1 moves e5d6 a8a7 e1g1 a7a6 "
                "b7b8r"),
            "");
  EXPECT_EQ(piece_at[sq("d5")], NO_PIECE);  // taken en passant
  EXPECT_EQ(piece_at[sq("d6")], PAWN);
  EXPECT_EQ(piece_at[sq("g1")], KING);
  EXPECT_EQ(piece_at[sq("f1")], ROOK);
  EXPECT_EQ(piece_at[sq("b8")], ROOK);
  EXPECT_EQ(side_at[sq("b8")], WHITE);
  EXPECT_EQ(last_game_index, 4);
  EXPECT_EQ(side_on_move(), BLACK);
  run("position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1");
  EXPECT_EQ(piece_at[sq("g1")], KING);
  EXPECT_EQ(side_on_move(), BLACK);
}

TEST_F(Uci, ARefusedPositionLeavesTheLastGoodOne) {
  run("position startpos moves e2e4 e7e5");
  auto before = std::make_unique<PositionSnapshot>();
  save_position(*before);
  const char* refused[] = {
      "position fen 8/8/8/8/8/8/8/8 w - - 0 1",
      "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1",
      "position startpos moves e2e4 e7e5 e1e3",
      "position startpos moves e2e4 e7e5 0000",
      "position startpos moves d2d4 e7e5 e1g1",
      "position banana",
  };
  for (const char* line : refused) {
    const std::string out = run(line);
    EXPECT_EQ(out.rfind("info string ", 0), 0u) << line << ": " << out;
    auto after = std::make_unique<PositionSnapshot>();
    save_position(*after);
    EXPECT_EQ(std::memcmp(before.get(), after.get(), sizeof *before), 0) << line;
  }
}

}  // namespace
