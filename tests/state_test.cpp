// The board state after a new game, and the recount from the board arrays.
#include <gtest/gtest.h>

#include "board/state.h"
#include "board/tables.h"
#include "tests/test_support.h"

TEST(NewGame, PieceListsCountsAndMaterial) {
  fresh_engine();
  const int16_t white_list[16] = {4, 0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(position.piece_squares[WHITE][i], white_list[i]) << i;
  EXPECT_EQ(position.piece_squares[BLACK][0], 60);
  EXPECT_EQ(position.non_king_count[WHITE], 15);
  EXPECT_EQ(position.non_king_count[BLACK], 15);
  const int expected = 800 + 700 + 710 + 1100 + 1100 + 1200;
  EXPECT_EQ(position.material[WHITE], expected);
  EXPECT_EQ(position.material[BLACK], expected);
  EXPECT_EQ(position.pawn_material[WHITE], 800);
  EXPECT_EQ(position.pawn_material[BLACK], 800);
  for (int s = 0; s < 2; ++s)
    for (int f = 0; f < 8; ++f) EXPECT_EQ(position.pawns_on_file[s][f], 1);
  EXPECT_EQ(position.ep_square, -1);
  EXPECT_EQ(position.last_game_index, -1);
  EXPECT_EQ(player_side, WHITE);
  EXPECT_EQ(computer_side, BLACK);
}

TEST(NewGame, HashWordsAreTheSameEveryGame) {
  fresh_engine();
  const uint32_t key = position.position_key, lock = position.position_lock;
  EXPECT_NE(key, 0u);
  EXPECT_NE(lock, 0u);
  fresh_engine();
  EXPECT_EQ(position.position_key, key);
  EXPECT_EQ(position.position_lock, lock);
  // The kind-0 rows stay empty.
  for (int s = 0; s < 2; ++s)
    for (int sq = 0; sq < 64; ++sq) {
      EXPECT_EQ(zobrist[s][0][sq].key, 0u);
      EXPECT_EQ(zobrist[s][0][sq].lock, 0u);
    }
}

TEST(Rebuild, EditedPositionIsRecountedInSquareOrder) {
  fresh_engine();
  for (int sq = 0; sq < 64; ++sq) {
    position.piece_at[sq] = NO_PIECE;
    position.side_at[sq] = NEUTRAL;
  }
  auto put = [](int sq, int kind, int side) {
    position.piece_at[sq] = static_cast<int16_t>(kind);
    position.side_at[sq] = static_cast<int16_t>(side);
  };
  put(6, KING, WHITE);
  put(12, PAWN, WHITE);
  put(3, QUEEN, WHITE);
  put(52, PAWN, WHITE);
  put(62, KING, BLACK);
  put(33, KNIGHT, BLACK);
  rebuild_board_state(position);
  EXPECT_EQ(position.piece_squares[WHITE][0], 6);
  EXPECT_EQ(position.piece_squares[WHITE][1], 3);
  EXPECT_EQ(position.piece_squares[WHITE][2], 12);
  EXPECT_EQ(position.piece_squares[WHITE][3], 52);
  EXPECT_EQ(position.non_king_count[WHITE], 3);
  EXPECT_EQ(position.non_king_count[BLACK], 1);
  EXPECT_EQ(position.list_index[52], 3);
  EXPECT_EQ(position.material[WHITE], 1200 + 1100 + 200);
  EXPECT_EQ(position.material[BLACK], 1200 + 350);
  EXPECT_EQ(position.pawn_material[WHITE], 200);
  EXPECT_EQ(position.pawns_on_file[WHITE][4], 2);
  uint32_t key = 0, lock = 0;
  for (int sq = 0; sq < 64; ++sq)
    if (position.side_at[sq] != NEUTRAL) {
      key ^= zobrist[position.side_at[sq]][position.piece_at[sq]][sq].key;
      lock ^= zobrist[position.side_at[sq]][position.piece_at[sq]][sq].lock;
    }
  EXPECT_EQ(position.position_key, key);
  EXPECT_EQ(position.position_lock, lock);
}

TEST(Rebuild, MissingKingKeepsTheOldKingEntry) {
  fresh_engine();
  position.piece_at[60] = NO_PIECE;
  position.side_at[60] = NEUTRAL;
  rebuild_board_state(position);
  EXPECT_EQ(position.piece_squares[BLACK][0], 60);
  EXPECT_EQ(position.material[BLACK], 5610 - 1200);
}

TEST(Tables, LineStepAndStepKinds) {
  EXPECT_EQ(line_step[7], 1);
  EXPECT_EQ(line_step[112], 16);
  EXPECT_EQ(line_step[105], 15);
  EXPECT_EQ(line_step[119], 17);
  EXPECT_EQ(line_step[33], 33);
  EXPECT_EQ(line_step[8], 0);
  EXPECT_EQ(step_kinds[16], 56);
  EXPECT_EQ(step_kinds[17], 53);
  EXPECT_EQ(step_kinds[31], 2);
  EXPECT_EQ(from_0x88[to_0x88[45]], 45);
}
