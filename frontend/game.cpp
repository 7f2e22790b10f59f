#include "frontend/game.h"

#include <cstdio>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/settings.h"
#include "board/state.h"
#include "book/book.h"
#include "eval/analysis.h"
#include "eval/evaluate.h"
#include "frontend/commands.h"
#include "frontend/display.h"
#include "search/alphabeta.h"
#include "search/clock.h"
#include "search/select.h"
#include "search/thread.h"

void reset_game() {
  quit_requested = termination_requested;
  force_mode = 0;
  engine_plays_both = 0;
  reverse_view = 0;
  game_over = 0;
  hint_move = 0;
  beep_enabled = 1;
  easy_mode = 1;
  hash_enabled = 1;
  recapture_ext = 1;
  random_range = 0;
  contempt = 0;
  max_depth = 29;

  search_thread.nodes = 0;
  window_below = 90;
  window_above = 90;
  lazy_margin = 90;
  search_thread.capture_at[0] = 0;
  search_thread.seventh_push_at[0] = 0;
  search_thread.ply_positional[0] = 12000;
  search_thread.saved_score[0] = 12000;

  last_elapsed = 0;

  phase_weights.material_at_weights[WHITE] = phase_weights.material_at_weights[BLACK] = 0;
  eval_context.minors_developed[WHITE] = eval_context.minors_developed[BLACK] = 0;
  eval_context.kings_opposite = 0;

  reset_board(position);
  show_board();
  interval_start = now_seconds();
  update_elapsed(true);
  load_book();
}

namespace {

// A set-up position starts the count of moves to the next time control
// again, as a GUI numbers them: from move 1, so that with Black to move
// White's first move is move 2 and White has one move fewer to make.
void start_move_count() {
  if (time_control_mode != 1) return;
  moves_left[BLACK] = control_moves;
  moves_left[WHITE] = static_cast<int16_t>(
      position.record_start_side == BLACK && control_moves > 1 ? control_moves - 1 : control_moves);
}

}  // namespace

void start_live_game() {
  if (game_over && !xboard_mode) force_mode = 0;
  game_over = 0;
  hint_move = 0;
}

int set_position_from_fen(const char* fen) {
  if (!set_board_from_fen(position, fen)) return 0;
  start_live_game();
  iteration_depth = 0;
  book_off();
  start_move_count();
  return 1;
}

void setboard_command(const char* fen) {
  if (set_position_from_fen(fen))
    show_board();
  else
    report_illegal_position();
}

void undo_last_move() {
  const Side mover = take_back_game_move(position);
  if (mover == NEUTRAL) return;
  if (time_control_mode != 0) ++moves_left[mover];
  start_live_game();
  iteration_depth = 0;
  show_board();
}

void report_illegal_position() {
  if (xboard_mode)
    std::printf("tellusererror Illegal position\n");
  else
    std::printf("Illegal position!\n");
}
