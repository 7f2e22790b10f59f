// Commands whose effect shows in the engine's state rather than its output.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "board/invariants.h"
#include "board/settings.h"
#include "board/state.h"
#include "book/book.h"
#include "frontend/commands.h"
#include "frontend/moveentry.h"
#include "tests/test_support.h"

TEST(HashCommand, TurningHashingBackOnRecomputesTheHashWords) {
  fresh_engine();
  const uint32_t start_key = position.position_key;
  run_command("hash", "hash");
  ASSERT_EQ(hash_enabled, 0);
  force_mode = 1;
  PackedMove played = 0;
  ASSERT_EQ(parse_user_move("e2e4", EntryMode::PLAY, &played), 1);
  EXPECT_EQ(position.position_key, start_key);  // not updated while off
  run_command("hash", "hash");
  ASSERT_EQ(hash_enabled, 1);
  char why[160];
  EXPECT_TRUE(board_invariants_hold(position, why, sizeof why)) << why;
}

// Analysing a position the book knows searches it all the same: the book
// would choose its move without a search, and analysis shows the lines.
TEST(Analysis, SearchesAPositionOfTheBook) {
  namespace fs = std::filesystem;
  char tmpl[] = "/tmp/veldrane-analysis-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl;
  fs::copy_file(fs::path(VELDRANE_SOURCE_DIR) / BOOK_FILE_NAME, dir / BOOK_FILE_NAME);
  const std::string input = "xboard\nprotover 2\nnew\nforce\nsd 3\ne2e4\nanalyze\nexit\nquit\n";
  const RunResult r = run_program(dir, {}, input, 60);
  fs::remove_all(dir);
  ASSERT_FALSE(r.timed_out);
  EXPECT_NE(r.out.find("\n 1. "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n 3. "), std::string::npos) << r.out;
}
