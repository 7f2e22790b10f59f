#include "frontend/announce.h"

#include <cstdio>

#include "board/state.h"
#include "frontend/commands.h"
#include "frontend/display.h"
#include "frontend/mainloop.h"
#include "frontend/notation.h"
#include "search/alphabeta.h"
#include "search/clock.h"
#include "search/select.h"
#include "search/tt.h"

void print_clock_line(Side side) {
  if (search_quiet) return;
  arm_interrupt(interrupt_search);
  if (!xboard_mode)
    std::printf("\nMove# %d    Target= %ld    Clock: %ld\n", control_moves - moves_left[side] + 1,
                static_cast<long>(time_target), static_cast<long>(clock_left[side]));
}

void print_thinking_line(int16_t score, const PackedMove* pv, char marker) {
  if (search_quiet) return;
  // A GUI reads the time in centiseconds, the console in seconds.
  const long time = xboard_mode ? interval_ms() / 10 : elapsed;
  std::printf("%2d%c  %5d %4ld %8ld   ", iteration_depth, marker, score, time,
              static_cast<long>(nodes));
  for (int i = 1; i <= 20 && i < MAX_PLY && pv[i] != 0; ++i) {
    move_to_text(move_from(pv[i]), move_to(pv[i]), 0);
    std::printf("%s ", move_text);
  }
  std::printf("\n");
}

void announce_move() {
  const MoveEntry& best = move_list[0];
  if (!xboard_mode) {
    std::printf("Nodes= %ld  Eval= %ld  Hash= %ld  Rate= %ld  ", static_cast<long>(nodes),
                static_cast<long>(eval_count), static_cast<long>(tt_hits),
                static_cast<long>(node_rate));
    const long t = elapsed_centis;
    std::printf("CPU= %.2ld:%.2ld.%.2ld\n\n", t / 6000, (t % 6000) / 100, t % 100);
    show_board();
    std::printf("My move is: %s\n\n", move_text);
    if (beep_enabled) std::printf("%c", 7);
  }
  const int16_t s = best.score;
  if (s < -1500) {
    std::printf("resign\n");
    force_mode = 1;
    return;
  }
  if (xboard_mode) std::printf("move %s\n", move_text);
  if (best.flags & MF_DRAW) {
    std::printf("game is a draw\n");
    force_mode = 1;
  } else if (s == 9998) {
    std::printf("Veldrane mates!\n");
    if (!analyze_mode) std::printf("computer mates\n");
    force_mode = 1;
  } else if (s < -9000) {
    std::printf("opponent will soon mate!\n");
  } else if (s > 9000) {
    std::printf("Veldrane will soon mate!\n");
  }
  // The side that has just moved is still side_to_move while its move is
  // announced; in both-sides play that is not always computer_side.
  add_increment(side_to_move);
}
