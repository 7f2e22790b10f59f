#include "search/variations.h"

#include "board/legal.h"
#include "board/movegen.h"
#include "board/state.h"
#include "search/alphabeta.h"
#include "search/hooks.h"
#include "search/limits.h"
#include "search/select.h"
#include "search/selective.h"
#include "search/strength.h"
#include "search/thread.h"

namespace {

struct Variation {
  int16_t score;
  PackedMove pv[MAX_PLY];
};

// The engine thread's variations of the iteration searching or last
// searched, in the order of the root list's first slots.
Variation variations[MAX_SEARCH_LINES];

// The variations of a finished iteration, best first.
struct FinishedVariations {
  Variation line[MAX_SEARCH_LINES];
  int count = 0;
};
// Those of the last finished iteration of the search, and of its first.
FinishedVariations last_finished, first_finished;

// While a later variation is searched, the root list begins after the
// `skipped` moves of the better ones.
class LaterRoot {
 public:
  explicit LaterRoot(int skipped) : first_(ply_start[1]) {
    ply_start[1] = static_cast<int16_t>(first_ + skipped);
    search_thread.root_line = static_cast<int16_t>(skipped);
  }
  ~LaterRoot() {
    ply_start[1] = first_;
    search_thread.root_line = 0;
  }
  LaterRoot(const LaterRoot&) = delete;
  LaterRoot& operator=(const LaterRoot&) = delete;

 private:
  int16_t first_;
};

void copy_line(const PackedMove* from, PackedMove* to) {
  int i = 1;
  for (; i < MAX_PLY - 1 && from[i] != 0; ++i) to[i] = from[i];
  to[i] = 0;
}

int legal_root_moves(Position& pos, Side side, int most) {
  int n = 0;
  for (int i = ply_start[1]; i < ply_start[2] && n < most; ++i)
    if (is_legal_move(pos, side, move_list[i])) ++n;
  return n;
}

// Brings the best legal move from `slot` on to `slot`. The search moved
// its best there already, unless every move failed below the window (a
// mate against every one), when the best may lie anywhere.
void bring_best_legal_to(Position& pos, Side side, int slot) {
  int best = -1;
  for (int i = slot; i < ply_start[2]; ++i)
    if (is_legal_move(pos, side, move_list[i]) && (best < 0 || move_list[i].score > move_list[best].score))
      best = i;
  if (best <= slot) return;
  const MoveEntry moved = move_list[best];
  for (int k = best; k > slot; --k) move_list[k] = move_list[k - 1];
  move_list[slot] = moved;
}

// Searches variation `k` (from 0) over the root list after the first k.
void search_variation(Position& pos, Side side, int depth, int k) {
  const int slot = ply_start[1] + k;
  Variation& v = variations[k];
  v.pv[1] = 0;
  {
    const LaterRoot later(k);
    int16_t repetitions = 0;
    if (selective_search_runs())
      selective_later_root(pos, search_thread, selective_state, side, depth, v.pv, &repetitions);
    else
      alpha_beta(pos, search_thread, side, 1, depth, -FULL_WINDOW, FULL_WINDOW, v.pv, &repetitions);
  }
  if (stop_search) return;
  bring_best_legal_to(pos, side, slot);
  const PackedMove move = pack_entry(move_list[slot]);
  if (v.pv[1] != move) {
    v.pv[1] = move;
    v.pv[2] = 0;
  }
  v.score = move_list[slot].score;
}

// Search instability can leave a later variation above an earlier one:
// the first `count` slots and their variations are sorted best first, the
// first of equals kept first.
void sort_variations(int count) {
  const int first = ply_start[1];
  for (int k = 1; k < count; ++k) {
    int j = k;
    for (; j > 0 && variations[j - 1].score < variations[k].score; --j) {
    }
    if (j == k) continue;
    const Variation v = variations[k];
    const MoveEntry e = move_list[first + k];
    for (int i = k; i > j; --i) {
      variations[i] = variations[i - 1];
      move_list[first + i] = move_list[first + i - 1];
    }
    variations[j] = v;
    move_list[first + j] = e;
  }
}

}  // namespace

int search_variations(Position& pos, Side side, int depth, int wanted) {
  const int first = ply_start[1];
  const int count = legal_root_moves(pos, side, wanted < MAX_SEARCH_LINES ? wanted : MAX_SEARCH_LINES);
  if (count == 0) return 0;
  variations[0].score = move_list[first].score;
  copy_line(search_thread.root_pv, variations[0].pv);
  for (int k = 1; k < count; ++k) {
    search_variation(pos, side, depth, k);
    if (stop_search) return k;
  }
  sort_variations(count);
  copy_line(variations[0].pv, search_thread.root_pv);
  for (int i = first + count; i < ply_start[2]; ++i) pick_best(i, ply_start[2] - 1);
  FinishedVariations& finished = depth == 1 ? first_finished : last_finished;
  for (int k = 0; k < count; ++k) finished.line[k] = variations[k];
  finished.count = count;
  if (depth == 1) last_finished = first_finished;
  return count;
}

void forget_variations() { last_finished.count = first_finished.count = 0; }

void play_level_choice(const LevelPlay& play) {
  const bool overlooks = level_random() * 1000 < play.oversight && first_finished.count > 1;
  const FinishedVariations& from = overlooks ? first_finished : last_finished;
  if (from.count <= 1) return;
  int16_t scores[MAX_SEARCH_LINES];
  for (int k = 0; k < from.count; ++k) scores[k] = from.line[k].score;
  const Variation& chosen = from.line[choose_candidate(scores, from.count, play, level_random())];
  // The chosen move comes first, the others keeping their order; its line
  // names the reply to expect.
  const int first = ply_start[1];
  for (int i = first; i < ply_start[2]; ++i) {
    if (pack_entry(move_list[i]) != chosen.pv[1]) continue;
    const MoveEntry moved = move_list[i];
    for (int k = i; k > first; --k) move_list[k] = move_list[k - 1];
    move_list[first] = moved;
    move_list[first].score = chosen.score;
    copy_line(chosen.pv, search_thread.root_pv);
    return;
  }
}

void report_variations(int count) {
  if (!search_hooks.variation_line) return;
  for (int k = 0; k < count; ++k) search_hooks.variation_line(k + 1, variations[k].score, variations[k].pv);
}
