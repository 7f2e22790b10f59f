#include "tests/test_support.h"

#include <gtest/gtest.h>

#include "board/book.h"
#include "board/fen.h"
#include "board/state.h"
#include "frontend/commands.h"
#include "search/tt.h"

void fresh_engine() {
  static bool tables_ready = false;
  if (!tables_ready) {
    fill_zobrist();
    resize_tt(TT_DEFAULT_MEGABYTES);
    tables_ready = true;
  }
  xboard_mode = 1;
  analyze_mode = 0;
  reset_game();
  book_off();
}

void load_fen(const char* fen) { ASSERT_EQ(set_position_from_fen(fen), 1) << fen; }

std::string square_name(int sq) {
  std::string s;
  s += static_cast<char>('a' + sq % 8);
  s += static_cast<char>('1' + sq / 8);
  return s;
}
