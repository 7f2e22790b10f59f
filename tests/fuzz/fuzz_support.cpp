#include "tests/fuzz/fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "board/invariants.h"
#include "board/settings.h"
#include "board/state.h"
#include "book/book.h"
#include "frontend/commands.h"
#include "frontend/game.h"
#include "frontend/options.h"
#include "frontend/searchinput.h"
#include "frontend/uci.h"
#include "search/clock.h"
#include "search/tt.h"

void fuzz_init() {
  static bool done = false;
  if (done) return;
  done = true;
  resize_tt(TT_MIN_MEGABYTES);
  fill_zobrist();
  char dir[] = "/tmp/veldrane-fuzz-XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) std::abort();
  const int null_fd = open("/dev/null", O_WRONLY);
  dup2(null_fd, 1);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
}

void fuzz_new_game() {
  xboard_mode = 0;
  uci_mode = 0;
  gui_search_rules = nullptr;
  analyze_mode = 0;
  time_control_mode = 0;
  response_time = 1;
  move_overhead = 0;
  move_overhead_ms = MOVE_OVERHEAD_DEFAULT;
  post_thinking = 1;
  analysis_search_rules = nullptr;
  reset_game();
  book_off();
}

void fuzz_write_file(const char* name, const uint8_t* data, std::size_t size) {
  FILE* f = std::fopen(name, "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

void fuzz_check_state(const char* where) { assert_board_invariants(position, where); }
