#include "search/threads.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "board/ordering.h"
#include "board/state.h"
#include "eval/analysis.h"
#include "eval/evalcache.h"
#include "search/alphabeta.h"
#include "search/clock.h"
#include "search/score.h"
#include "search/select.h"
#include "search/selective.h"
#include "search/thread.h"
#include "search/tt.h"

namespace {

// How often a helper publishes its node count, in nodes.
constexpr int32_t HELPER_REPORT_NODES = 4096;

struct Helper {
  std::thread thread;
  std::atomic<int64_t> nodes{0};
  std::atomic<int> max_ply{0};
};

// What the engine's thread hands its helpers for one search: pointers to
// its own state, read while it waits for every helper to take its copy.
struct Handoff {
  const Position* position = nullptr;
  const MoveEntry* move_list = nullptr;
  const int16_t* ply_start = nullptr;
  const SearchThread* thread = nullptr;
  const OrderingTables* ordering = nullptr;
  const PhaseWeights* weights = nullptr;
  const EvalWork* work = nullptr;
  int16_t iteration_depth = 0;
  Side side = WHITE;
  int depth_limit = 0;
};

std::vector<std::unique_ptr<Helper>> helpers;
int threads_wanted = 1;
bool searching = false;

std::mutex lock;
std::condition_variable wake;  // a search begins, or the helpers end
std::condition_variable done;  // every helper has copied, or stopped
uint64_t search_number = 0;
bool ending = false;
Handoff handoff;
int waiting_to_copy = 0;
int running = 0;

// The helper takes the engine thread's position, into pos, and search state
// as its own.
void take_handoff(Position& pos, int index) {
  pos = *handoff.position;
  const int first = handoff.ply_start[1], end = handoff.ply_start[2];
  for (int p = 0; p <= MAX_PLY; ++p) ply_start[p] = handoff.ply_start[p];
  for (int i = first; i < end; ++i) move_list[i] = handoff.move_list[i];
  search_thread = *handoff.thread;
  search_thread.nodes = search_thread.eval_count = search_thread.tt_hits = 0;
  search_thread.max_ply = 0;
  search_thread.helper = static_cast<int16_t>(index);
  ordering = *handoff.ordering;
  phase_weights = *handoff.weights;
  eval_work = *handoff.work;
  iteration_depth = handoff.iteration_depth;
  clear_eval_cache();
  search_quiet = 0;
  next_time_check = HELPER_REPORT_NODES;
}

// The helper's own iterative deepening: the whole window at each depth,
// the root list sorted by the scores found between iterations.
void search_as_helper(Position& pos, int index, Side side, int depth_limit) {
  SearchThread& t = search_thread;
  const int offset = index & 1;
  int depth = iteration_depth;
  while (!stop_search.load(std::memory_order_relaxed) && depth < depth_limit) {
    ++depth;
    iteration_depth = static_cast<int16_t>(depth + offset <= depth_limit ? depth + offset : depth);
    int16_t repetitions = 0;
    if (selective_search_runs())
      selective_root(pos, t, selective_state, side, iteration_depth, -FULL_WINDOW, FULL_WINDOW, t.root_pv,
                     &repetitions);
    else
      alpha_beta(pos, t, side, 1, iteration_depth, -FULL_WINDOW, FULL_WINDOW, t.root_pv, &repetitions);
    if (stop_search.load(std::memory_order_relaxed)) break;
    for (int i = ply_start[1]; i < ply_start[2]; ++i) pick_best(i, ply_start[2] - 1);
    if (move_list[ply_start[1]].flags & MF_FINAL) break;
  }
  helpers[index - 1]->nodes.store(t.nodes, std::memory_order_relaxed);
  helpers[index - 1]->max_ply.store(t.max_ply, std::memory_order_relaxed);
}

// `seen` is the search the helper was made after: it waits for the next one,
// not for a handoff of a search that has ended.
void helper_main(int index, uint64_t seen) {
  for (;;) {
    Side side;
    int depth_limit;
    {
      std::unique_lock<std::mutex> held(lock);
      wake.wait(held, [&] { return ending || search_number != seen; });
      if (ending) return;
      seen = search_number;
      take_handoff(position, index);
      side = handoff.side;
      depth_limit = handoff.depth_limit;
      if (--waiting_to_copy == 0) done.notify_all();
    }
    search_as_helper(position, index, side, depth_limit);
    std::lock_guard<std::mutex> held(lock);
    if (--running == 0) done.notify_all();
  }
}

void end_helpers() {
  {
    std::lock_guard<std::mutex> held(lock);
    ending = true;
  }
  wake.notify_all();
  for (auto& h : helpers) h->thread.join();
  helpers.clear();
  std::lock_guard<std::mutex> held(lock);
  ending = false;
}

// Makes or ends helpers until there are threads_wanted - 1 of them.
void match_wanted_helpers() {
  if (static_cast<int>(helpers.size()) == threads_wanted - 1) return;
  end_helpers();
  for (int i = 1; i < threads_wanted; ++i) {
    helpers.push_back(std::make_unique<Helper>());
    helpers.back()->thread = std::thread(helper_main, i, search_number);
  }
}

// Helpers still waiting when the program ends are ended before the state
// they wait on goes.
struct EndHelpersAtExit {
  ~EndHelpersAtExit() { end_helpers(); }
} end_helpers_at_exit;

}  // namespace

void set_search_threads(int threads) {
  if (threads < MIN_SEARCH_THREADS) threads = MIN_SEARCH_THREADS;
  if (threads > MAX_SEARCH_THREADS) threads = MAX_SEARCH_THREADS;
  threads_wanted = threads;
  if (!searching) match_wanted_helpers();
}

int search_threads() { return threads_wanted; }

void start_helpers(const Position& pos, Side side, int depth_limit) {
  match_wanted_helpers();
  searching = true;
  if (helpers.empty()) return;
  tt_keeps_deeper = true;
  for (auto& h : helpers) {
    h->nodes.store(0, std::memory_order_relaxed);
    h->max_ply.store(0, std::memory_order_relaxed);
  }
  std::unique_lock<std::mutex> held(lock);
  handoff = Handoff{&pos,      move_list,       ply_start,       &search_thread, &ordering,
                    &phase_weights, &eval_work, iteration_depth, side,           depth_limit};
  waiting_to_copy = running = static_cast<int>(helpers.size());
  ++search_number;
  wake.notify_all();
  done.wait(held, [] { return waiting_to_copy == 0; });
}

void stop_helpers() {
  searching = false;
  if (helpers.empty()) return;
  // The helpers read the same flag as the engine's thread; its second bit
  // stops them without touching what the search or a signal set.
  stop_search.fetch_or(2);
  {
    std::unique_lock<std::mutex> held(lock);
    done.wait(held, [] { return running == 0; });
  }
  stop_search.fetch_and(~2);
  tt_keeps_deeper = false;
}

int64_t searched_nodes() {
  int64_t total = search_thread.nodes;
  for (const auto& h : helpers) total += h->nodes.load(std::memory_order_relaxed);
  return total;
}

int searched_max_ply() {
  int deepest = search_thread.max_ply;
  for (const auto& h : helpers) {
    const int p = h->max_ply.load(std::memory_order_relaxed);
    if (p > deepest) deepest = p;
  }
  return deepest;
}

void report_helper_nodes(int helper, int32_t nodes) {
  helpers[helper - 1]->nodes.store(nodes, std::memory_order_relaxed);
  // Called on the helper's own thread: search_thread is the helper's.
  helpers[helper - 1]->max_ply.store(search_thread.max_ply, std::memory_order_relaxed);
  next_time_check = nodes + HELPER_REPORT_NODES;
}

void end_search_threads() {
  searching = false;
  end_helpers();
}
