// The parallel search: with helper threads beside the engine's own, the
// search still finds the forced mates and plays legal moves, stops with
// every helper when its limits say so, goes back to the single-thread search
// exactly at one thread, and the shared table never hands a thread a move
// of another position. These tests also run in the ThreadSanitizer build.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "board/legal.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/ordering.h"
#include "board/settings.h"
#include "board/state.h"
#include "search/clock.h"
#include "search/score.h"
#include "search/select.h"
#include "search/selective.h"
#include "search/thread.h"
#include "search/threads.h"
#include "search/tt.h"
#include "tests/board_copy.h"
#include "tests/test_support.h"

namespace {

constexpr int sq(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }
constexpr PackedMove mv(const char* text) { return pack_move(sq(text), sq(text + 2)); }

// Every test starts and ends at one thread, whatever it set meanwhile.
class ParallelSearch : public testing::Test {
 protected:
  void SetUp() override { set_search_threads(1); }
  void TearDown() override {
    set_search_threads(1);
    end_search_settings();
  }
};

// The same under either search, the classic one and the selective one.
class ParallelSearchModes : public ParallelSearch, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    ParallelSearch::SetUp();
    search_settings.selective = GetParam();
    clear_tt();
  }
  void TearDown() override {
    search_settings.selective = false;
    ParallelSearch::TearDown();
  }
};

INSTANTIATE_TEST_SUITE_P(BothSearches, ParallelSearchModes, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "Selective" : "Classic";
                         });

// The legal move of `side` that `m` packs, generated at ply 2; null when
// there is none.
const MoveEntry* legal_entry(Side side, PackedMove m) {
  generate_moves(position, 2, side);
  for (int i = ply_start[2]; i < ply_start[3]; ++i)
    if (pack_entry(move_list[i]) == m && is_legal_move(position, side, move_list[i])) return &move_list[i];
  return nullptr;
}

// Whether `side`'s move `m` leaves the other side mated within the depth:
// a single-thread search of the reply finds every answer mated.
bool mates_by_force(Side side, PackedMove m, int16_t depth) {
  const MoveEntry* entry = legal_entry(side, m);
  if (entry == nullptr) return false;
  const MoveEntry move = *entry;
  const int threads = search_threads();
  set_search_threads(1);
  UndoInfo undo;
  play_move(position, side, move, undo);
  search_fixed_depth(position, opponent_of[side], depth);
  const int16_t reply_score = root_score;
  take_back_move(position, side, move, undo);
  set_search_threads(threads);
  return reply_score < -MATE_BOUND;
}

struct FixedDepthCase {
  const char* fen;
  int16_t depth;
  // The mate's score from the side to move, 0 when the position has none
  // within the depth.
  int16_t mate;
  // A move that must not be played (it stalemates), or null.
  const char* avoid;
};

// At four threads a fixed-depth search finds a mate where one thread does,
// with a move that forces it, and otherwise plays a legal move; the helpers
// searched too.
TEST_P(ParallelSearchModes, FixedDepthFindsTheMatesAndLegalMovesOfOneThread) {
  const FixedDepthCase cases[] = {
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 4, 9998, nullptr},
      {"r1b2k1r/ppp1bppp/8/1B1Q4/5q2/2P5/PPP2PPP/R3R1K1 w - - 1 1", 5, 9996, nullptr},
      {"8/8/6k1/R7/8/8/8/1R4K1 w - - 0 1", 7, 9994, nullptr},
      {"5k2/5P2/5K2/7P/8/2p5/PP3P2/8 w - - 0 1", 5, 9994, nullptr},
      {"7k/5K1p/7P/8/8/8/2b5/2R5 w - - 0 1", 5, 0, "c1c2"},
      {"r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2QK2R w KQ - 0 10", 7, 0, nullptr},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6, 0, nullptr},
      {"4k3/8/8/8/8/8/4q3/4K3 w - - 0 1", 4, 0, nullptr},
  };
  for (const FixedDepthCase& c : cases) {
    SCOPED_TRACE(c.fen);
    fresh_engine();
    load_fen(c.fen);
    const Side side = side_on_move(position);
    deterministic_search(c.depth);
    set_search_threads(1);
    search_fixed_depth(position, side, c.depth);
    if (c.mate != 0) {
      EXPECT_EQ(root_score, c.mate) << "one thread";
    }

    set_search_threads(4);
    const int64_t all_nodes = search_fixed_depth(position, side, c.depth);
    EXPECT_EQ(all_nodes, searched_nodes());
    EXPECT_GT(all_nodes, search_thread.nodes) << "the helpers searched";
    const PackedMove chosen = pack_entry(move_list[ply_start[1]]);
    const int16_t score = root_score;
    ASSERT_NE(legal_entry(side, chosen), nullptr) << "move " << chosen;
    if (c.avoid) {
      EXPECT_NE(chosen, mv(c.avoid));
    }
    if (c.mate != 0) {
      EXPECT_GT(score, MATE_BOUND);
      EXPECT_TRUE(mates_by_force(side, chosen, c.depth)) << "move " << chosen;
    } else {
      EXPECT_LT(score, MATE_BOUND);
    }
  }
}

// The table's slots as they read now.
std::vector<TTEntry> table_contents() {
  std::vector<TTEntry> entries(2 * static_cast<std::size_t>(tt_slots_per_side));
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = tt_table[i].load();
  return entries;
}

bool same_entries(const std::vector<TTEntry>& a, const std::vector<TTEntry>& b) {
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].lock != b[i].lock || a[i].move != b[i].move || a[i].flags != b[i].flags ||
        a[i].score != b[i].score || a[i].depth != b[i].depth ||
        a[i].generation != b[i].generation)
      return false;
  return a.size() == b.size();
}

struct StopCase {
  const char* name;
  int16_t depth;
  int32_t nodes;
  int32_t turn_limit_ms;
};

// A search at four threads that its depth, node or time limit ends returns a
// legal move of the board it was given, and leaves nothing running: a helper
// still searching would go on writing the table and counting its nodes. At
// the depth limit the engine's thread stops no one: the helpers, a ply
// deeper or behind, must be stopped all the same.
TEST_F(ParallelSearch, ALimitStopsEveryThreadWithALegalMove) {
  const StopCase cases[] = {
      {"depth limit", 7, 0, 0},
      {"node limit", DEEPEST_ITERATION, 300000, 0},
      {"turn limit", DEEPEST_ITERATION, 0, 300},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    fresh_engine();
    ASSERT_TRUE(resize_tt(1));  // small enough to read whole
    load_fen("r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2QK2R w KQ - 0 10");
    deterministic_search(c.depth);
    search_quiet = 0;  // the clock is read
    set_search_threads(4);
    SearchLimits limits;
    limits.depth = c.depth;
    limits.infinite = true;
    limits.book = false;
    limits.nodes = c.nodes;
    limits.turn_limit_ms = c.turn_limit_ms;
    limits.turn_start_ms = now_ms();
    const BoardCopy board = copy_board();
    PackedMove reply = 0;
    testing::internal::CaptureStdout();
    const PackedMove chosen = search_for_gui(position, WHITE, limits, &reply);
    testing::internal::GetCapturedStdout();
    const std::vector<TTEntry> table = table_contents();
    const int64_t nodes = searched_nodes();
    EXPECT_GT(nodes, search_thread.nodes) << "the helpers searched";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(same_entries(table, table_contents())) << "the table changed after the search";
    EXPECT_EQ(searched_nodes(), nodes) << "nodes were counted after the search";
    EXPECT_EQ(board_difference(board, copy_board()), "");
    EXPECT_NE(legal_entry(WHITE, chosen), nullptr) << "move " << chosen;
    ASSERT_TRUE(resize_tt(TT_DEFAULT_MEGABYTES));
  }
}

// The thread count may change between searches, the helpers made anew each
// time; at one thread the search is the single-thread search, node for node,
// after the helpers have gone.
TEST_F(ParallelSearch, TheThreadCountChangesBetweenSearches) {
  const char* fen = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
  int32_t single = 0;
  for (int threads : {1, 4, 1, 3, 1}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    fresh_engine();
    load_fen(fen);
    deterministic_search(6);
    set_search_threads(threads);
    EXPECT_EQ(search_threads(), threads);
    const int64_t nodes = search_fixed_depth(position, WHITE, 6);
    EXPECT_NE(legal_entry(WHITE, pack_entry(move_list[ply_start[1]])), nullptr);
    if (threads == 1) {
      EXPECT_EQ(search_thread.nodes, nodes);
      if (single == 0) single = search_thread.nodes;
      EXPECT_EQ(nodes, single);
    } else {
      EXPECT_GT(nodes, search_thread.nodes);
    }
  }
}

// Threads that write and read a tiny shared table at once, each on random
// lines from its own start, some starts shared: whatever a thread finds for
// its position is a legal move there. A slot written by two threads at once
// must not pass for an entry, or it would hand one thread the other's move.
TEST_F(ParallelSearch, TheSharedTableNeverGivesAMoveOfAnotherPosition) {
  fresh_engine();
  const char* starts[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2QK2R w KQ - 0 10",
      "8/5k2/3p4/1p1Pp2p/pP2Pp1P/P4P1K/8/8 b - - 0 1",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
  };
  constexpr int THREADS = 4;
  std::vector<Position> roots;
  for (const char* fen : starts) {
    load_fen(fen);
    roots.push_back(position);
  }
  // Four slots a side: nearly every store lands where another thread's is.
  std::vector<TTSlot> tiny(8);
  const TTStore game_table = swap_tt(TTStore{tiny.data(), 4, 1});

  std::atomic<int> wrong{0};
  std::atomic<int64_t> hits{0};
  auto walk = [&](int index) {
    position = roots[index];
    Side root_side = side_on_move(position);
    uint32_t random = 12345u + 7919u * static_cast<uint32_t>(index);
    auto next_random = [&random] {
      random = random * 1664525u + 1013904223u;
      return random >> 8;
    };
    SearchThread& t = search_thread;
    constexpr int DEPTH = 8;
    for (int line = 0; line < 10000; ++line) {
      MoveEntry played[DEPTH];
      UndoInfo undo[DEPTH];
      int made = 0;
      Side side = root_side;
      for (int ply = 1; ply <= DEPTH; ++ply) {
        generate_moves(position, ply, side);
        // The hash words leave out the castling and en-passant chances: a
        // position with the same board and other chances shares the entry.
        // Only moves legal on the board whatever the chances are stored.
        std::vector<PackedMove> legal, stored_moves;
        for (int i = ply_start[ply]; i < ply_start[ply + 1]; ++i) {
          if (!is_legal_move(position, side, move_list[i])) continue;
          legal.push_back(pack_entry(move_list[i]));
          if (!(move_list[i].flags & (MF_CASTLE | MF_EN_PASSANT)))
            stored_moves.push_back(pack_entry(move_list[i]));
        }
        if (stored_moves.empty()) break;
        // Stores and probes back to back, so that the writes of the threads
        // often meet in a slot.
        PackedMove stored = 0;
        for (int round = 0; round < 16; ++round) {
          stored = stored_moves[next_random() % stored_moves.size()];
          store_tt(position, side, 1, 0, stored, -FULL_WINDOW, FULL_WINDOW);
          const int32_t hits_before = t.tt_hits;
          int16_t alpha = -FULL_WINDOW, beta = FULL_WINDOW, score = 0;
          PackedMove pv[MAX_PLY + 2] = {};
          probe_tt(position, t, side, ply, 1, &alpha, &beta, &score, pv);
          if (t.tt_hits != hits_before) {
            ++hits;
            bool found = false;
            for (PackedMove m : legal) found = found || m == ordering.hash_move;
            if (!found) ++wrong;
          }
        }
        for (int i = ply_start[ply]; i < ply_start[ply + 1]; ++i)
          if (pack_entry(move_list[i]) == stored) played[made] = move_list[i];
        play_move(position, side, played[made], undo[made]);
        ++made;
        side = opponent_of[side];
      }
      while (made > 0) {
        --made;
        side = opponent_of[side];
        take_back_move(position, side, played[made], undo[made]);
      }
    }
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < THREADS; ++i) threads.emplace_back(walk, i);
  for (auto& th : threads) th.join();
  swap_tt(game_table);
  EXPECT_GT(hits.load(), 0) << "the threads found entries";
  EXPECT_EQ(wrong.load(), 0) << "of " << hits.load() << " entries found";
}

}  // namespace
