// "setboard": positions from FEN records, accepted or refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/settings.h"
#include "board/state.h"
#include "frontend/commands.h"
#include "frontend/game.h"
#include "frontend/moveentry.h"
#include "search/clock.h"
#include "search/select.h"
#include "tests/board_copy.h"
#include "tests/test_support.h"

namespace {
constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
}

TEST(Setboard, AcceptedPositionsSetTheGameState) {
  struct Case {
    const char* fen;
    Side to_move;
    int16_t king_moves[2];
    int16_t corners[4];  // a1 h1 a8 h8
    int16_t ep;
  };
  const Case cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", WHITE, {0, 0}, {0, 0, 0, 0}, -1},
      {"r3k2r/8/8/8/8/8/8/R3K2R b Kq - 0 1", BLACK, {0, 0}, {1, 0, 0, 1}, -1},
      {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", WHITE, {10, 10}, {1, 1, 1, 1}, -1},
      {"4k3/8/8/8/8/8/8/3K4 w KQkq - 0 1", WHITE, {10, 0}, {0, 0, 0, 0}, -1},
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", WHITE, {0, 0}, {0, 0, 0, 0}, 45},
      {"rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 3", BLACK, {0, 0}, {0, 0, 0, 0}, 19},
      // a target without a pawn that could just have made the double step
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 3", WHITE, {0, 0}, {0, 0, 0, 0}, -1},
      {"4k3/4R3/8/8/8/8/8/4K3 b - - 0 1", BLACK, {10, 10}, {1, 1, 1, 1}, -1},  // side to move in check
      {"  4k3/8/8/8/8/8/8/4K3   w  -  - ", WHITE, {10, 10}, {1, 1, 1, 1}, -1},
      {"4k3/8/8/8/8/8/8/4K3 b", BLACK, {10, 10}, {1, 1, 1, 1}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    fresh_engine();
    ASSERT_EQ(parse_user_move("e2e4", EntryMode::PLAY, nullptr), 1);
    iteration_depth = 4;
    position.castled[WHITE] = 1;
    ASSERT_EQ(set_position_from_fen(c.fen), 1);
    EXPECT_EQ(player_side, c.to_move);
    EXPECT_EQ(computer_side, 1 - c.to_move);
    EXPECT_EQ(position.side_to_move, c.to_move);
    EXPECT_EQ(position.last_game_index, -1);
    EXPECT_EQ(position.castled[WHITE], 0);
    EXPECT_EQ(position.castled[BLACK], 0);
    EXPECT_EQ(iteration_depth, 0);
    EXPECT_EQ(position.king_moves[WHITE], c.king_moves[0]);
    EXPECT_EQ(position.king_moves[BLACK], c.king_moves[1]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(position.corner_moves[i], c.corners[i]) << i;
    EXPECT_EQ(position.ep_square, c.ep);
  }
}

TEST(Setboard, RefusedRecordsLeaveEverythingAsItWas) {
  const char* refused[] = {
      "",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR wb KQkq - 0 1",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRR w KQkq - 0 1",
      "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "rnbqkbnr/pppppppp/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "rnbqkbnr/pppppppp/8/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQxq - 0 1",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e9 0 1",
      "8/8/8/8/8/8/8/8 w - - 0 1",
      "k7/8/8/8/8/8/8/K6K w - - 0 1",
      "8/8/8/8/8/8/8/4K3 w - - 0 1",
      "rnbqkbnr/pppppppp/8/8/8/P7/PPPPPPPP/RNBQKBNR w KQkq - 0 1",  // 16 besides the king
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNP w KQkq - 0 1",
      "P3k3/8/8/8/8/8/8/4K3 w - - 0 1",
      "4k3/8/8/8/8/8/8/p3K3 w - - 0 1",
      "4k3/4R3/8/8/8/8/8/4K3 w - - 0 1",  // the side not to move is in check
  };
  for (const char* fen : refused) {
    SCOPED_TRACE(fen);
    fresh_engine();
    load_fen("r3k2r/ppp2ppp/8/3pP3/8/8/PPP2PPP/R3K2R w KQkq d6 0 1");
    ASSERT_EQ(parse_user_move("e1d1", EntryMode::PLAY, nullptr), 1);
    player_side = BLACK;
    computer_side = WHITE;
    iteration_depth = 3;
    const BoardCopy before = copy_board();
    const PackedMove first = position.game_record[0].move;
    EXPECT_EQ(set_position_from_fen(fen), 0);
    EXPECT_EQ(board_difference(copy_board(), before), "");
    EXPECT_EQ(player_side, BLACK);
    EXPECT_EQ(computer_side, WHITE);
    EXPECT_EQ(position.game_record[0].move, first);
    EXPECT_EQ(iteration_depth, 3);
  }
}

TEST(Setboard, CommandMessages) {
  fresh_engine();
  xboard_mode = 0;
  testing::internal::CaptureStdout();
  setboard_command("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  setboard_command("4k3/8/8/8/8/8/8/4K3 w - - 0 1 extra");
  setboard_command("4k3/8/8/8/8/8/8/4KK2 w - - 0 1");
  std::string out = testing::internal::GetCapturedStdout();
  const std::string board =
      "\n - - - - k - - -\n - - - - - - - -\n - - - - - - - -\n - - - - - - - -\n"
      " - - - - - - - -\n - - - - - - - -\n - - - - - - - -\n - - - - K - - -\n\n";
  EXPECT_EQ(out, board + board + "Illegal position!\n");
  xboard_mode = 1;
  testing::internal::CaptureStdout();
  setboard_command(START);
  setboard_command("4k3/8/8/8/8/8/8/4KK2 w - - 0 1");
  out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "tellusererror Illegal position\n");
}

// A GUI numbers the moves of a set-up position from 1: with Black to move
// White reaches the time control of 40 moves after 39 of its own.
TEST(Setboard, MovesToTheTimeControlCountFromMoveOne) {
  struct Case {
    const char* fen;
    int16_t white, black;
  };
  const Case cases[] = {
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 39, 40},
      {"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2", 40, 40},
  };
  const int16_t mode = time_control_mode, moves = control_moves, minutes = control_minutes;
  const int32_t seconds = control_seconds, per_move = response_time;
  for (const Case& c : cases) {
    fresh_engine();
    testing::internal::CaptureStdout();
    level_command("level 40 1 0");
    testing::internal::GetCapturedStdout();
    moves_left[WHITE] = moves_left[BLACK] = 7;  // a period under way
    load_fen(c.fen);
    EXPECT_EQ(moves_left[WHITE], c.white) << c.fen;
    EXPECT_EQ(moves_left[BLACK], c.black) << c.fen;
  }
  time_control_mode = mode;
  control_moves = moves;
  control_minutes = minutes;
  control_seconds = seconds;
  reset_clocks();
  response_time = per_move;
}
