// The thinking line, the console statistics and the result messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "board/legal.h"
#include "board/notation.h"
#include "board/settings.h"
#include "board/state.h"
#include "frontend/announce.h"
#include "frontend/commands.h"
#include "frontend/game.h"
#include "search/alphabeta.h"
#include "search/clock.h"
#include "search/select.h"
#include "search/thread.h"
#include "search/tt.h"
#include "tests/test_support.h"

namespace {

constexpr int sq(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

// A line of coordinate moves ("e2e4 e7e5") as the search hands it over:
// entry 1 the first move, ended by 0.
void read_line(const char* text, PackedMove* pv) {
  for (int i = 0; i < MAX_PLY; ++i) pv[i] = 0;
  for (int i = 1; *text && i < MAX_PLY - 1; ++i) {
    pv[i] = pack_move(sq(text), sq(text + 2));
    text += 4;
    while (*text == ' ') ++text;
  }
}

std::string thinking_line(int16_t score, const char* line, char marker) {
  PackedMove pv[MAX_PLY];
  read_line(line, pv);
  testing::internal::CaptureStdout();
  print_thinking_line(score, pv, marker);
  return testing::internal::GetCapturedStdout();
}

TEST(ThinkingLine, FieldsAreRightAlignedAndMovesFollow) {
  fresh_engine();
  xboard_mode = 0;
  iteration_depth = 3;
  elapsed = 2;
  search_thread.nodes = 1500;
  EXPECT_EQ(thinking_line(25, "e2e4 e7e5", '.'), " 3.     25    2     1500   e2e4 e7e5 \n");
  load_fen("k7/4P3/8/8/8/8/8/4K3 w - - 0 1");
  iteration_depth = 12;
  elapsed = 12345;
  search_thread.nodes = 123456789;
  // At the console a queen promotion has no letter.
  EXPECT_EQ(thinking_line(-9996, "e7e8", '&'), "12&  -9996 12345 123456789   e7e8 \n");
  iteration_depth = 0;
  xboard_mode = 1;
}

TEST(ThinkingLine, AGuiGetsTheTimeInCentiseconds) {
  fresh_engine();  // xboard mode
  iteration_depth = 5;
  elapsed = 2;
  search_thread.nodes = 1500;
  interval_start_ms = now_ms() - 2345;
  PackedMove pv[MAX_PLY] = {};
  pv[1] = pack_move(12, 28);
  testing::internal::CaptureStdout();
  print_thinking_line(25, pv, '.');
  const std::string out = testing::internal::GetCapturedStdout();
  // 2.345 s, read a moment later.
  const int centis = std::atoi(out.substr(10, 5).c_str());
  EXPECT_GE(centis, 234) << out;
  EXPECT_LT(centis, 300) << out;
  EXPECT_EQ(out.substr(0, 10), " 5.     25") << out;
  EXPECT_EQ(out.substr(15), "     1500   e2e4 \n") << out;
  iteration_depth = 0;
}

// A pawn's move onto the last rank anywhere in the line is written with the
// letter of its piece; a queen's only in xboard mode. A piece's move from
// the seventh rank to the eighth is no promotion.
TEST(ThinkingLine, PromotionsCarryTheirLetter) {
  const int Q = 0, N = promotion_code(KNIGHT), R = promotion_code(ROOK);
  // e7e8n a2a1q+ e1e2 h8h7 f7f8r h7g6 a7a8q
  const PackedMove line[] = {pack_move(52, 60, N), pack_move(8, 0, Q), pack_move(4, 12),
                             pack_move(63, 55), pack_move(53, 61, R), pack_move(55, 46),
                             pack_move(48, 56, Q), 0};
  const struct {
    bool xboard;
    const char* moves;
  } cases[] = {
      {false, "e7e8n a2a1 e1e2 h8h7 f7f8r h7g6 a7a8 "},
      {true, "e7e8n a2a1q e1e2 h8h7 f7f8r h7g6 a7a8q "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xboard ? "xboard" : "console");
    fresh_engine();
    ASSERT_EQ(set_position_from_fen("7k/P3PP2/8/8/8/8/p7/4K3 w - - 0 1"), 1);
    xboard_mode = c.xboard;
    iteration_depth = 1;
    elapsed = 0;
    search_thread.nodes = 1;
    PackedMove pv[MAX_PLY] = {};
    for (int i = 0; line[i] != 0; ++i) pv[i + 1] = line[i];
    testing::internal::CaptureStdout();
    print_thinking_line(0, pv, '.');
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(" 1.      0    0        1   ") + c.moves + "\n");
    xboard_mode = 1;
    iteration_depth = 0;
  }
}

TEST(ThinkingLine, AtMostTwentyMoves) {
  fresh_engine();
  iteration_depth = 1;
  elapsed = 0;
  search_thread.nodes = 1;
  std::string line;
  for (int i = 0; i < 7; ++i) line += "g1f3 g8f6 f3g1 f6g8 ";
  const std::string out = thinking_line(0, line.c_str(), '.');
  EXPECT_EQ(out, " 1.      0    0        1   " + line.substr(0, 20 * 5) + "\n");
  iteration_depth = 0;
}

struct LineCase {
  const char* fen;
  const char* line;
  const char* printed;
};

TEST(ThinkingLine, EndsAtAMateAndAtTheFirstIllegalMoveAndNeedsOneMove) {
  const LineCase cases[] = {
      // The reply after a mate was the mated side's first, illegal, move.
      {"6k1/5ppp/8/8/8/8/8/3R2K1 w - - 0 1", "d1d8 h7h6", "d1d8 "},
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1b1 h7h6 b1b8", "a1b1 h7h6 b1b8 "},
      // After a stalemate nothing is legal either.
      {"k1K5/1r6/1P6/8/8/7B/8/8 w - - 0 1", "h3g2 a8a7", "h3g2 "},
      // A move that leaves the own king in check, and what follows it.
      {"4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", "e1d1 e2d2 d1c2 c2c1", "e1d1 e2d2 "},
      {"4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", "e1f2 e2f2", ""},
      {"4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", "e2d3 e7e6", ""},
      // A move from an empty square, or one the piece cannot make.
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "d2d4 e8e7", ""},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4 e7e5 e4e5", "e2e4 e7e5 "},
  };
  for (const LineCase& c : cases) {
    fresh_engine();
    load_fen(c.fen);
    iteration_depth = 2;
    elapsed = 0;
    search_thread.nodes = 24;
    const uint32_t lock = position.position_lock;
    // A line with no move to show is not printed at all: a GUI would show
    // it as the depth's line.
    const std::string want =
        *c.printed ? std::string(" 2.   9998    0       24   ") + c.printed + "\n" : "";
    EXPECT_EQ(thinking_line(9998, c.line, '.'), want) << c.fen;
    EXPECT_EQ(position.position_lock, lock);
    EXPECT_EQ(position.last_game_index, -1);
  }
  iteration_depth = 0;
}

TEST(Announcement, ConsoleStatisticsBlock) {
  fresh_engine();
  xboard_mode = 0;
  beep_enabled = 1;
  search_thread.nodes = 1234;
  search_thread.eval_count = 56;
  search_thread.tt_hits = 7;
  node_rate = 89;
  elapsed_centis = 6205;
  std::snprintf(move_text, sizeof move_text, "e7e5");
  move_list[0] = MoveEntry{52, 36, 12, 0};
  move_verdict = PLAY_ON;
  testing::internal::CaptureStdout();
  announce_move();
  const std::string out = testing::internal::GetCapturedStdout();
  xboard_mode = 1;
  EXPECT_EQ(out.rfind("Nodes= 1234  Eval= 56  Hash= 7  Rate= 89  CPU= 01:02.05\n\n", 0), 0u) << out;
  // The board comes between the statistics and the move.
  EXPECT_NE(out.find("\n r n b q k b n r\n"), std::string::npos);
  const std::string tail = "My move is: e7e5\n\n\a";
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

struct ResultCase {
  int16_t score;
  Verdict verdict;
  bool moved;
  int16_t analyze;
  const char* output;
  int16_t force_after;
  bool incremented;
};

TEST(Announcement, XboardMoveLinesAndResults) {
  const ResultCase cases[] = {
      {12, PLAY_ON, true, 0, "move e7e8\n", 0, true},
      // Resigned: move selection played nothing and the game goes on.
      {-1501, PLAY_ON, false, 0, "resign\n", 1, false},
      {-9000, PLAY_ON, false, 0, "resign\n", 1, false},
      // A draw that holds on the board is claimed rather than resigned.
      {-1501, FIFTY_MOVES, true, 0, "move e7e8\n1/2-1/2 {50 move rule}\n", 1, true},
      {0, THREEFOLD, true, 0, "move e7e8\n1/2-1/2 {Draw by repetition}\n", 1, true},
      {0, STALEMATE, true, 0, "move e7e8\n1/2-1/2 {Stalemate}\n", 1, true},
      {0, DEAD_POSITION, true, 0, "move e7e8\n1/2-1/2 {Insufficient material}\n", 1, true},
      {9998, CHECKMATE, true, 0, "move e7e8\nVeldrane mates!\ncomputer mates\n", 1, true},
      {9998, CHECKMATE, true, 1, "move e7e8\nVeldrane mates!\n", 1, true},
      {9996, PLAY_ON, true, 0, "move e7e8\nVeldrane will soon mate!\n", 0, true},
      // Only the board says that the move mates.
      {9998, PLAY_ON, true, 0, "move e7e8\nVeldrane will soon mate!\n", 0, true},
      // No move: stalemated, the third occurrence claimed, mated.
      {0, STALEMATE, false, 0, "1/2-1/2 {Stalemate}\n", 1, false},
      {0, THREEFOLD, false, 0, "1/2-1/2 {Draw by repetition}\n", 1, false},
      {-9999, CHECKMATE, false, 0, "resign\n", 1, false},
  };
  for (const ResultCase& c : cases) {
    fresh_engine();
    force_mode = 0;
    analyze_mode = c.analyze;
    time_increment = 3;
    time_increment_ms = 3000;
    position.side_to_move = BLACK;
    clock_left[BLACK] = 100;
    std::snprintf(move_text, sizeof move_text, "%s", c.moved ? "e7e8" : "");
    move_list[0] = MoveEntry{52, 60, c.score, 0};
    move_verdict = c.verdict;
    // A turn without a move while play goes on is a resignation.
    engine_resigned = !c.moved && c.verdict == PLAY_ON ? 1 : 0;
    testing::internal::CaptureStdout();
    announce_move();
    SCOPED_TRACE(testing::Message() << c.score << " " << c.verdict << " " << c.moved);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
    EXPECT_EQ(force_mode, c.force_after);
    EXPECT_EQ(clock_left[BLACK], c.incremented ? 103 : 100);
  }
  // "opponent will soon mate" needs a move played with a score below -9000:
  // there is none, since move selection resigns below -1500.
  analyze_mode = 0;
  time_increment = 0;
  time_increment_ms = 0;
  move_verdict = PLAY_ON;
}

TEST(Announcement, ConsoleDrawGivesItsReasonOnASecondLine) {
  const struct {
    bool moved;
    Verdict verdict;
    const char* tail;
  } cases[] = {
      {true, STALEMATE, "My move is: h3g2\n\ngame is a draw\nStalemate\n"},
      {true, FIFTY_MOVES, "My move is: h3g2\n\ngame is a draw\n50 move rule\n"},
      // Without a move there is no "My move is" line.
      {false, STALEMATE, " - - - - - - - -\n\ngame is a draw\nStalemate\n"},
      {false, THREEFOLD, " - - - - - - - -\n\ngame is a draw\nDraw by repetition\n"},
  };
  for (const auto& c : cases) {
    fresh_engine();
    xboard_mode = 0;
    beep_enabled = 0;
    load_fen("k1K5/1r6/1P6/8/8/7B/8/8 w - - 0 1");
    std::snprintf(move_text, sizeof move_text, "%s", c.moved ? "h3g2" : "");
    move_list[0] = MoveEntry{23, 14, 0, 0};
    move_verdict = c.verdict;
    testing::internal::CaptureStdout();
    announce_move();
    const std::string out = testing::internal::GetCapturedStdout();
    xboard_mode = 1;
    ASSERT_GE(out.size(), std::strlen(c.tail)) << out;
    EXPECT_EQ(out.substr(out.size() - std::strlen(c.tail)), c.tail) << out;
    EXPECT_EQ(force_mode, 1);
  }
  move_verdict = PLAY_ON;
}

TEST(Announcement, ClockLineInConsoleModeOnly) {
  fresh_engine();
  xboard_mode = 0;
  control_moves = 40;
  moves_left[WHITE] = 38;
  time_target = 8;
  clock_left[WHITE] = 290;
  testing::internal::CaptureStdout();
  print_clock_line(WHITE);
  xboard_mode = 1;
  print_clock_line(WHITE);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nMove# 3    Target= 8    Clock: 290\n");
  control_moves = 0;
  moves_left[WHITE] = 0;
  clock_left[WHITE] = 0;
}

}  // namespace
