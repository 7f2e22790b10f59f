#include "frontend/searchinput.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <initializer_list>

#include "frontend/commands.h"
#include "frontend/input.h"
#include "search/select.h"

int16_t search_purpose = SEARCH_FOR_MOVE;
int16_t stopped_by_input;
int16_t search_abandoned;
int16_t move_now_lines;

namespace {

int64_t turn_start_ms;
int32_t turn_limit_ms;

int64_t steady_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool is_one_of(const char* word, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (std::strcmp(word, n) == 0) return true;
  return false;
}

// During the engine's own move only the next line to be handled matters,
// and only a few words: a line behind others (say a move typed ahead) waits
// until those have been handled, which is after this search.
void watch_engine_move() {
  // Iteration 1 always completes, so that slot 0 holds a searched move.
  if (iteration_depth < 2) return;
  char word[16];
  if (!input_peek_word(word, sizeof word)) return;
  if (std::strcmp(word, "?") == 0) {
    ++move_now_lines;
  } else if (is_one_of(word, {"quit", "exit", "new", "force", "result"})) {
    search_abandoned = 1;
  } else {
    return;
  }
  stopped_by_input = 1;
  stop_search = 1;
}

}  // namespace

bool input_is_live() {
  static int live = -1;
  if (live < 0) {
    struct stat st {};
    live = fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode) ? 0 : 1;
  }
  return live == 1;
}

void start_move_timer(int32_t limit_ms) {
  turn_start_ms = steady_ms();
  turn_limit_ms = limit_ms;
  stopped_by_input = 0;
  search_abandoned = 0;
}

void watch_input_during_search() {
  // Playing both sides the engine reads no input; an interrupt stops it.
  if (stop_search || engine_plays_both) return;
  if (search_purpose == SEARCH_FOR_MOVE) {
    if (turn_limit_ms > 0 && iteration_depth > 1 && steady_ms() - turn_start_ms > turn_limit_ms) {
      stop_search = 1;
      return;
    }
    if (input_is_live() && input_line_waiting()) watch_engine_move();
    return;
  }
  // Pondering and analysing last only until the user or the GUI says
  // anything at all.
  if (input_is_live() && input_line_waiting()) {
    stopped_by_input = 1;
    stop_search = 1;
  }
}
