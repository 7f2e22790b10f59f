#include "frontend/announce.h"

#include <cstdio>

#include "board/legal.h"
#include "board/notation.h"
#include "board/settings.h"
#include "board/state.h"
#include "frontend/commands.h"
#include "frontend/display.h"
#include "frontend/mainloop.h"
#include "frontend/uci.h"
#include "search/alphabeta.h"
#include "search/clock.h"
#include "search/score.h"
#include "search/select.h"
#include "search/thread.h"
#include "search/threads.h"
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
  if (uci_mode) {
    print_uci_info(score, pv, marker);
    return;
  }
  if (xboard_mode && !post_thinking) return;
  // The line is printed as far as it can be played: not past a mate, nor
  // on from a move that a stale table entry put there. It starts with a
  // move of the side searched. A GUI takes every line for a depth's line:
  // one with no move to show is not printed.
  const int shown = pv[1] == 0 ? 0 : legal_line_length(position, position.side_at[move_from(pv[1])], pv, 20, 2);
  if (shown == 0) return;
  // A GUI reads the time in centiseconds, the console in seconds.
  const long time = xboard_mode ? interval_ms() / 10 : elapsed;
  std::printf("%2d%c  %5d %4ld %8lld   ", iteration_depth, marker, score, time,
              static_cast<long long>(searched_nodes()));
  LineText line = start_line_text(position);
  for (int i = 1; i <= shown; ++i) {
    line_move_to_text(position, line, pv[i]);
    std::printf("%s ", move_text);
  }
  std::printf("\n");
}

void print_variation_line(int number, int16_t score, const PackedMove* pv) {
  if (search_quiet) return;
  if (uci_mode)
    print_uci_info(score, pv, '.', number);
  else
    print_thinking_line(score, pv, '.');
}

namespace {

// A draw by the rules: the protocol's claim for a GUI, the draw and its
// reason at the console.
void claim_draw(Verdict verdict) {
  if (xboard_mode)
    std::printf("1/2-1/2 {%s}\n", draw_reason(verdict));
  else
    std::printf("game is a draw\n%s\n", draw_reason(verdict));
  force_mode = 1;
}

}  // namespace

void announce_move() {
  const MoveEntry& best = move_list[0];
  const bool moved = move_text[0] != 0;
  const Verdict verdict = static_cast<Verdict>(move_verdict);
  if (!xboard_mode) {
    std::printf("Nodes= %lld  Eval= %ld  Hash= %ld  Rate= %ld  ",
                static_cast<long long>(searched_nodes()), static_cast<long>(search_thread.eval_count),
                static_cast<long>(search_thread.tt_hits), static_cast<long>(node_rate));
    const long t = elapsed_centis;
    std::printf("CPU= %.2ld:%.2ld.%.2ld\n\n", t / 6000, (t % 6000) / 100, t % 100);
    show_board();
    if (moved || (!is_draw(verdict) && !engine_resigned)) std::printf("My move is: %s\n\n", move_text);
    if (beep_enabled) std::printf("%c", 7);
  }
  const int16_t s = best.score;
  const bool mated = !moved && verdict == CHECKMATE;
  // A draw that holds on the board is claimed, however the search saw it.
  if (is_draw(verdict)) {
    if (xboard_mode && moved) std::printf("move %s\n", move_text);
    claim_draw(verdict);
  } else if (mated || engine_resigned) {
    std::printf("resign\n");
    force_mode = 1;
    return;
  } else {
    if (xboard_mode) std::printf("move %s\n", move_text);
    if (verdict == CHECKMATE) {
      std::printf("Veldrane mates!\n");
      if (!analyze_mode) std::printf("computer mates\n");
      force_mode = 1;
    } else if (s < -MATE_BOUND) {
      std::printf("opponent will soon mate!\n");
    } else if (s > MATE_BOUND) {
      std::printf("Veldrane will soon mate!\n");
    }
  }
  // The side that has just moved is still side_to_move while its move is
  // announced; in both-sides play that is not always computer_side.
  if (moved) add_increment(position.side_to_move);
}
