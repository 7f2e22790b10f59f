// Commands whose effect shows in the engine's state rather than its output.
#include <gtest/gtest.h>

#include "board/invariants.h"
#include "board/settings.h"
#include "board/state.h"
#include "frontend/commands.h"
#include "frontend/moveentry.h"
#include "tests/test_support.h"

TEST(HashCommand, TurningHashingBackOnRecomputesTheHashWords) {
  fresh_engine();
  const uint32_t start_key = position_key;
  run_command("hash", "hash");
  ASSERT_EQ(hash_enabled, 0);
  force_mode = 1;
  PackedMove played = 0;
  ASSERT_EQ(parse_user_move("e2e4", EntryMode::PLAY, &played), 1);
  EXPECT_EQ(position_key, start_key);  // not updated while off
  run_command("hash", "hash");
  ASSERT_EQ(hash_enabled, 1);
  char why[160];
  EXPECT_TRUE(board_invariants_hold(why, sizeof why)) << why;
}
