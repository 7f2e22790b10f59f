#include "search/bench.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "board/fen.h"
#include "board/ordering.h"
#include "board/settings.h"
#include "board/state.h"
#include "eval/analysis.h"
#include "eval/evaluate.h"
#include "search/alphabeta.h"
#include "search/clock.h"
#include "search/select.h"
#include "search/snapshot.h"
#include "search/thread.h"
#include "search/tt.h"

namespace {

struct BenchPosition {
  const char* fen;
  int16_t depth;
};

// Openings, middlegames, sharp tactics, pawn and bare-king endings. The
// depths make the whole run take several seconds in a release build.
constexpr BenchPosition bench_positions[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 7},
    {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", 7},
    {"r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2QK2R w KQ - 0 10", 7},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 6},
    {"r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq - 0 7", 6},
    {"2rq1rk1/pb2bppp/1pn1pn2/2pp4/3P4/1PNBPN2/PBQ2PPP/2R2RK1 b - - 0 12", 6},
    {"8/2k5/3p4/p2P1p2/P2P1P2/8/3K4/8 w - - 0 1", 18},
    {"8/5k2/8/8/3R4/8/2r2PK1/8 w - - 0 1", 8},
    {"8/8/8/3k4/8/8/8/R3K3 w - - 0 1", 8},
    {"8/8/8/4k3/8/8/8/2BNK3 w - - 0 1", 8},
};

// Everything the bench changes besides the game position, so that the
// game, and a search continued after pondering, go on as before.
struct SearchState {
  MoveEntry move_list[MOVE_LIST_SIZE];
  int16_t ply_start[MAX_PLY + 1];
  OrderingTables ordering;
  PackedMove hint_move;
  int16_t root_score, root_alpha, root_beta, root_repetitions, score_average, score_margin;
  SearchThread thread;
  int32_t next_time_check;
  int32_t time_target, bonus_time, elapsed;
  int16_t hash_enabled, recapture_ext, random_range, contempt;
  int16_t lazy_margin, window_below, window_above;
  EvalContext eval_context;
  PhaseWeights phase_weights;
};

PositionSnapshot game_snapshot;
SearchState search_snapshot;

// The bench searches with a table of its own, of the size its node total
// was fixed with, so that the total does not depend on the game's table
// size and the game's table is left as it was.
constexpr uint32_t BENCH_TT_SLOTS_PER_SIDE = 2048;
TTSlot bench_entries[2 * BENCH_TT_SLOTS_PER_SIDE];
TTStore bench_table{bench_entries, BENCH_TT_SLOTS_PER_SIDE, 0};

template <typename T, std::size_t N>
void copy(T (&dst)[N], const T (&src)[N]) {
  std::memcpy(dst, src, sizeof dst);
}

void save_search_state(SearchState& s) {
  copy(s.move_list, move_list);
  copy(s.ply_start, ply_start);
  s.ordering = ordering;
  s.hint_move = hint_move;
  s.root_score = root_score;
  s.root_alpha = root_alpha;
  s.root_beta = root_beta;
  s.root_repetitions = root_repetitions;
  s.score_average = score_average;
  s.score_margin = score_margin;
  s.thread = search_thread;
  s.next_time_check = next_time_check;
  s.time_target = time_target;
  s.bonus_time = bonus_time;
  s.elapsed = elapsed;
  s.hash_enabled = hash_enabled;
  s.recapture_ext = recapture_ext;
  s.random_range = random_range;
  s.contempt = contempt;
  s.lazy_margin = lazy_margin;
  s.window_below = window_below;
  s.window_above = window_above;
  s.eval_context = eval_context;
  s.phase_weights = phase_weights;
}

void restore_search_state(const SearchState& s) {
  copy(move_list, s.move_list);
  copy(ply_start, s.ply_start);
  ordering = s.ordering;
  hint_move = s.hint_move;
  root_score = s.root_score;
  root_alpha = s.root_alpha;
  root_beta = s.root_beta;
  root_repetitions = s.root_repetitions;
  score_average = s.score_average;
  score_margin = s.score_margin;
  search_thread = s.thread;
  next_time_check = s.next_time_check;
  time_target = s.time_target;
  bonus_time = s.bonus_time;
  elapsed = s.elapsed;
  hash_enabled = s.hash_enabled;
  recapture_ext = s.recapture_ext;
  random_range = s.random_range;
  contempt = s.contempt;
  lazy_margin = s.lazy_margin;
  window_below = s.window_below;
  window_above = s.window_above;
  eval_context = s.eval_context;
  phase_weights = s.phase_weights;
}

// The settings and sticky evaluation flags of a new game, so that every
// position is searched the same way whatever game came before.
void set_bench_defaults(Position& pos) {
  hash_enabled = 1;
  recapture_ext = 1;
  random_range = 0;
  contempt = 0;
  lazy_margin = 90;
  window_below = 90;
  window_above = 90;
  eval_context.minors_developed[WHITE] = eval_context.minors_developed[BLACK] = 0;
  eval_context.kings_opposite = 0;
  eval_context.bishop_colour = 0;
  phase_weights.material_at_weights[WHITE] = phase_weights.material_at_weights[BLACK] = 0;
  pos.positional_delta = 0;
  search_thread.capture_at[0] = 0;
  search_thread.seventh_push_at[0] = 0;
  search_thread.ply_positional[0] = 12000;
  search_thread.saved_score[0] = 12000;
  std::memset(pos.square_score, 0, sizeof pos.square_score);
}

}  // namespace

int64_t run_bench(Position& pos) {
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  return 0;  // far too slow for a fuzzing input
#endif
  using namespace std::chrono;
  save_position(pos, game_snapshot);
  save_search_state(search_snapshot);
  const TTStore game_table = swap_tt(bench_table);

  int64_t total = 0;
  const auto start = steady_clock::now();
  int number = 0;
  for (const BenchPosition& p : bench_positions) {
    ++number;
    set_bench_defaults(pos);
    if (!set_board_from_fen(pos, p.fen)) continue;
    const int64_t n = search_fixed_depth(pos, pos.side_to_move, p.depth);
    total += n;
    std::printf("%d %lld\n", number, static_cast<long long>(n));
  }
  long ms = static_cast<long>(duration_cast<milliseconds>(steady_clock::now() - start).count());
  if (ms < 1) ms = 1;

  bench_table = swap_tt(game_table);
  restore_search_state(search_snapshot);
  restore_position(pos, game_snapshot);
  std::printf("bench: nodes %lld time_ms %ld nps %lld\n", static_cast<long long>(total), ms,
              static_cast<long long>(total * 1000 / ms));
  return total;
}
