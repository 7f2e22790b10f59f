#include "frontend/searchinput.h"

#include <sys/stat.h>
#include <unistd.h>

#include "board/settings.h"
#include "frontend/input.h"
#include "frontend/pending.h"
#include "search/select.h"

int16_t search_purpose = SEARCH_FOR_MOVE;
const LineRules* gui_search_rules = nullptr;
const LineRules* analysis_search_rules = nullptr;
int16_t stopped_by_input;

namespace {

// A "?" has arrived, or a line that ends the turn.
bool move_now_wanted;
bool turn_end_wanted;

// The lines that do not wait for the engine's move.
constexpr LineRule engine_move_lines[] = {
    {"?", LineEffect::MOVE_NOW},  {"quit", LineEffect::STOPS},  {"exit", LineEffect::STOPS},
    {"new", LineEffect::STOPS},   {"force", LineEffect::STOPS}, {"result", LineEffect::STOPS},
};
constexpr LineRules engine_move_rules{engine_move_lines,
                                      sizeof engine_move_lines / sizeof engine_move_lines[0],
                                      nullptr};

void watch_engine_move() {
  const LineEffect effect = examine_pending_lines(engine_move_rules);
  // The end of live input is the last word of the user or GUI: it ends
  // the turn as "quit" would, and the interpreter then ends the program.
  if (input_end_seen()) turn_end_wanted = true;
  switch (effect) {
    case LineEffect::STOPS:
      turn_end_wanted = true;
      break;
    case LineEffect::MOVE_NOW:
      move_now_wanted = true;
      break;
    default:
      break;
  }
  // Iteration 1 always completes, so that slot 0 holds a searched move and
  // every thinking line a searched score.
  if (iteration_depth < 2 || !(move_now_wanted || turn_end_wanted)) return;
  if (turn_end_wanted) search_abandoned = 1;
  stopped_by_input = 1;
  stop_search = 1;
}

}  // namespace

namespace {
int live_override = -1;
}  // namespace

void input_count_as_live(int live) { live_override = live; }

bool input_is_live() {
  if (live_override >= 0) return live_override == 1;
  static int live = -1;
  if (live < 0) {
    struct stat st {};
    live = fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode) ? 0 : 1;
  }
  return live == 1;
}

void start_turn_watch() {
  stopped_by_input = 0;
  search_abandoned = 0;
  move_now_wanted = turn_end_wanted = false;
  rewind_pending_lines();
}

void end_turn_watch() {
  static constexpr LineRule late_lines[] = {{"?", LineEffect::MOVE_NOW}};
  static constexpr LineRules late_rules{late_lines, 1, nullptr};
  if (input_is_live()) {
    rewind_pending_lines();
    examine_pending_lines(late_rules);
  }
}

void watch_input_during_search() {
  // Playing both sides the engine reads no input; an interrupt stops it.
  if (stop_search || engine_plays_both) return;
  if (search_purpose == SEARCH_FOR_MOVE || search_purpose == SEARCH_FOR_GUI) {
    if (search_purpose == SEARCH_FOR_MOVE) {
      if (input_is_live()) watch_engine_move();
    } else if (gui_search_rules) {
      if (examine_pending_lines(*gui_search_rules) == LineEffect::STOPS) turn_end_wanted = true;
      if (input_is_live() && input_end_seen()) turn_end_wanted = true;
      // As for the engine's own move, the first iteration completes.
      if (turn_end_wanted && iteration_depth > 1 && !stop_search) {
        stopped_by_input = 1;
        stop_search = 1;
      }
    }
    return;
  }
  // Pondering and analysing last only until the user or the GUI says
  // anything at all, but for the lines an analysis answers as it goes.
  if (!input_is_live() || !input_line_waiting()) return;
  if (search_purpose == SEARCH_ANALYSIS && analysis_search_rules) {
    rewind_pending_lines();
    examine_pending_lines(*analysis_search_rules);
  }
  if (input_line_waiting()) {
    stopped_by_input = 1;
    stop_search = 1;
  }
}
