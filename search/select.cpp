#include "search/select.h"

#include "board/state.h"

volatile std::sig_atomic_t stop_search;
int16_t iteration_depth;
int16_t max_depth = 29;
PackedMove hint_move;
PackedMove root_pv[MAX_PLY];
int16_t root_score;
int16_t root_alpha;
int16_t root_beta;
int16_t root_repetitions;
int16_t score_average;
int16_t score_margin;
int16_t window_below = 90;
int16_t window_above = 90;

int16_t choose_move(Side, int) { return 0; }
void pick_best(int first, int last) {
  if (first >= last) return;
  int top = first;
  for (int i = first + 1; i <= last; ++i)
    if (move_list[i].score > move_list[top].score) top = i;
  if (top == first) return;
  const MoveEntry t = move_list[first];
  move_list[first] = move_list[top];
  move_list[top] = t;
}
