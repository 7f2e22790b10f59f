// How the selective search scores a quiet move for its order and its
// reduction: the history of the move, plus what the continuation tables
// say of it after the moves one and two plies back, within the range that
// marks a plain quiet move.
#include <gtest/gtest.h>

#include "board/types.h"
#include "search/movepick.h"
#include "search/selective.h"

namespace {

constexpr PackedMove kReply = pack_move(12, 28);  // e2e4, by a pawn

// A path of two real moves before ply 3: a knight to f6 at ply 1, a
// bishop to b5 at ply 2.
void two_moves_before(SelectiveState& s) {
  s.move_at[1] = pack_move(62, 45);
  s.mover_at[1] = KNIGHT;
  s.null_at[1] = false;
  s.move_at[2] = pack_move(5, 33);
  s.mover_at[2] = BISHOP;
  s.null_at[2] = false;
}

}  // namespace

TEST(QuietScore, AddsTheContinuationsOfRealMovesWithinTheQuietRange) {
  static SelectiveState s{};
  two_moves_before(s);
  s.history[WHITE][12][28] = 100;
  s.continuation[WHITE][0][BISHOP][33][PAWN][28] = 20;
  s.continuation[WHITE][1][KNIGHT][45][PAWN][28] = 3;
  EXPECT_EQ(quiet_score(s, WHITE, 3, PAWN, kReply), 123);
  // At ply 2 only the knight's move lies behind, one ply back.
  s.continuation[WHITE][0][KNIGHT][45][PAWN][28] = 7;
  EXPECT_EQ(quiet_score(s, WHITE, 2, PAWN, kReply), 107);
  // Nothing lies behind the root's moves.
  EXPECT_EQ(quiet_score(s, WHITE, 1, PAWN, kReply), 100);
  // A null move at ply 2 is no move to answer: only the knight's, two back.
  s.null_at[2] = true;
  EXPECT_EQ(quiet_score(s, WHITE, 3, PAWN, kReply), 103);
  s.null_at[2] = false;
  // However the three agree, the sum stays a plain quiet key.
  for (const int16_t v : {HISTORY_LIMIT, static_cast<int16_t>(-HISTORY_LIMIT)}) {
    s.history[WHITE][12][28] = v;
    s.continuation[WHITE][0][BISHOP][33][PAWN][28] = v;
    s.continuation[WHITE][1][KNIGHT][45][PAWN][28] = v;
    EXPECT_EQ(quiet_score(s, WHITE, 3, PAWN, kReply), v);
    EXPECT_TRUE(is_plain_quiet_key(quiet_score(s, WHITE, 3, PAWN, kReply)));
  }
}
