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

 public:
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
  TTEntry e{};
  e.lock = position.position_lock;
  e.generation = tt_generation;
  tt_slot(position, WHITE).store(e);
  run("setoption name Clear Hash");
  EXPECT_NE(tt_slot(position, WHITE).load().generation, tt_generation);
}

TEST_F(Uci, PositionPlaysCastlingEnPassantAndUnderPromotions) {
  EXPECT_EQ(run("position fen r3k3/1P6/8/3pP3/8/8/8/R3K2R w KQq d6 0 1 moves e5d6 a8a7 e1g1 a7a6 "
                "b7b8r"),
            "");
  EXPECT_EQ(position.piece_at[sq("d5")], NO_PIECE);  // taken en passant
  EXPECT_EQ(position.piece_at[sq("d6")], PAWN);
  EXPECT_EQ(position.piece_at[sq("g1")], KING);
  EXPECT_EQ(position.piece_at[sq("f1")], ROOK);
  EXPECT_EQ(position.piece_at[sq("b8")], ROOK);
  EXPECT_EQ(position.side_at[sq("b8")], WHITE);
  EXPECT_EQ(position.last_game_index, 4);
  EXPECT_EQ(side_on_move(position), BLACK);
  run("position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1");
  EXPECT_EQ(position.piece_at[sq("g1")], KING);
  EXPECT_EQ(side_on_move(position), BLACK);
}

// The position a line leaves, to compare with another's.
std::unique_ptr<PositionSnapshot> position_after(const char* line) {
  Uci::run(line);
  auto snapshot = std::make_unique<PositionSnapshot>();
  save_position(position, *snapshot);
  return snapshot;
}

// The same pieces, rights and moves played; what the move generation and
// the game record hold past the last move played does not count.
bool same_game(const PositionSnapshot& sa, const PositionSnapshot& sb) {
  const Position &a = sa.position, &b = sb.position;
  bool same = std::memcmp(a.piece_at, b.piece_at, sizeof a.piece_at) == 0 &&
              std::memcmp(a.side_at, b.side_at, sizeof a.side_at) == 0 &&
              a.position_lock == b.position_lock && a.ep_square == b.ep_square &&
              std::memcmp(a.castled, b.castled, sizeof a.castled) == 0 &&
              std::memcmp(a.king_moves, b.king_moves, sizeof a.king_moves) == 0 &&
              std::memcmp(a.corner_moves, b.corner_moves, sizeof a.corner_moves) == 0 &&
              a.last_game_index == b.last_game_index && a.last_irreversible == b.last_irreversible;
  for (int i = 0; same && i <= a.last_game_index; ++i)
    same = a.game_record[i].move == b.game_record[i].move;
  return same;
}

// The moves before the first illegal one stand: the GUI's game is that far
// the same as the engine's.
TEST_F(Uci, AnIllegalMoveLeavesThePositionBeforeIt) {
  struct Case {
    const char* line;
    const char* played;
    const char* report;
  };
  const Case cases[] = {
      {"position startpos moves e2e4 e7e5 e1e3 g8f6", "position startpos moves e2e4 e7e5",
       "illegal move e1e3; not played: e1e3 g8f6"},
      {"position startpos moves e2e4 e7e5 0000", "position startpos moves e2e4 e7e5",
       "illegal move 0000; not played: 0000"},
      {"position startpos moves d2d4 e7e5 e1g1  a7a6 \n", "position startpos moves d2d4 e7e5",
       "illegal move e1g1; not played: e1g1  a7a6"},
      {"position startpos moves e2e5", "position startpos", "illegal move e2e5; not played: e2e5"},
      {"position fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1 moves e1g1 e8e7 g1g3",
       "position fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1 moves e1g1 e8e7",
       "illegal move g1g3; not played: g1g3"},
  };
  for (const Case& c : cases) {
    const auto want = position_after(c.played);
    EXPECT_EQ(run(c.line), std::string("info string ") + c.report + "\n") << c.line;
    auto got = std::make_unique<PositionSnapshot>();
    save_position(position, *got);
    EXPECT_TRUE(same_game(*want, *got)) << c.line;
  }
}

// After a refused FEN the engine has no position: a move of the last good
// one would be illegal in the GUI's. "go" says why and plays nothing until
// a good "position" or "ucinewgame".
TEST_F(Uci, ARefusedPositionLeavesNoneUntilTheNextGoodOne) {
  const char* refused[] = {
      "position fen 8/8/8/8/8/8/8/8 w - - 0 1",
      "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1",
      "position fen 4k3/8/8/8/8/8/8/4KK2 w - - 0 1 moves e1d1",
      "position banana",
      "position",
  };
  for (const char* line : refused) {
    for (const char* good : {"position startpos moves e2e4", "ucinewgame"}) {
      run("position startpos");
      const std::string out = run(line);
      EXPECT_EQ(out.rfind("info string no position until the next good one: ", 0), 0u)
          << line << ": " << out;
      const std::size_t colon = out.find(": ");
      const std::string reason = colon == std::string::npos ? out : out.substr(colon + 2);
      const std::string refusal =
          "info string no position to search: " + reason + "bestmove 0000\n";
      EXPECT_EQ(run("go depth 1"), refusal) << line;
      run(good);
      const std::string answer = run("go depth 1");
      EXPECT_EQ(answer.find("no position"), std::string::npos) << line << ", " << good << ": " << answer;
      EXPECT_EQ(answer.find("bestmove 0000"), std::string::npos) << line << ", " << good;
    }
  }
}

}  // namespace
