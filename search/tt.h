// Transposition table, and the updates of the history and killers
// (board/ordering.h) after a node.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/types.h"
#include "search/thread.h"

struct Position;  // board/state.h

constexpr uint16_t TT_EXACT = 1;
constexpr uint16_t TT_LOWER = 2;
constexpr uint16_t TT_UPPER = 4;
// The size of the table until "memory" asks for another, in megabytes,
// and the range a request is kept within.
constexpr int32_t TT_DEFAULT_MEGABYTES = 64;
constexpr int32_t TT_MIN_MEGABYTES = 1;
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr int32_t TT_MAX_MEGABYTES = 16;  // a fuzzing input must not ask for gigabytes
#else
constexpr int32_t TT_MAX_MEGABYTES = 65536;
#endif

// What a slot of the table says about a position.
struct TTEntry {
  uint32_t lock;
  PackedMove move;
  uint16_t flags;
  int16_t score;
  int16_t depth;
  // The table's generation when the entry was written; an entry of an
  // earlier generation counts as cleared.
  uint16_t generation;
};

// One slot as the threads of a search share it: two words, each read and
// written whole. The second holds the lock and generation XORed with the
// first, so that a slot two threads wrote at once, one word of each, reads
// back with a lock no position has (0 when only the moves differ), and is no
// entry at all.
class TTSlot {
 public:
  TTEntry load() const {
    const uint64_t d = std::atomic_ref<const uint64_t>(data_).load(std::memory_order_relaxed);
    const uint64_t c = std::atomic_ref<const uint64_t>(check_).load(std::memory_order_relaxed) ^ d;
    // The lock and generation cover the flags, score and depth; the move is
    // covered by the low 16 bits, zero in a slot written whole. Two entries
    // that differ in their moves alone would otherwise mix into the lock of
    // one position and the move of another.
    const uint32_t lock = static_cast<uint16_t>(c) == 0 ? static_cast<uint32_t>(c >> 32) : 0;
    return TTEntry{lock, static_cast<PackedMove>(d),
                   static_cast<uint16_t>(d >> 16), static_cast<int16_t>(d >> 32),
                   static_cast<int16_t>(d >> 48), static_cast<uint16_t>(c >> 16)};
  }
  void store(const TTEntry& e) {
    const uint64_t d = uint64_t{e.move} | uint64_t{e.flags} << 16 |
                       uint64_t{static_cast<uint16_t>(e.score)} << 32 |
                       uint64_t{static_cast<uint16_t>(e.depth)} << 48;
    const uint64_t c = (uint64_t{e.lock} << 32 | uint64_t{e.generation} << 16) ^ d;
    std::atomic_ref<uint64_t>(data_).store(d, std::memory_order_relaxed);
    std::atomic_ref<uint64_t>(check_).store(c, std::memory_order_relaxed);
  }

 private:
  alignas(8) uint64_t data_ = 0;
  uint64_t check_ = 0;
};
static_assert(sizeof(TTSlot) == 16);

// The table in use: 2 * tt_slots_per_side slots, a power of two per side.
// The first half holds positions with White to move, the second half those
// with Black to move. A clear during a search (after a failed window)
// changes the generation that every thread reads.
extern TTSlot* tt_table;
extern uint32_t tt_slots_per_side;
extern std::atomic<uint16_t> tt_generation;
// While several threads search, a slot holding another position of the
// search searched more than TT_DEEPER_MARGIN plies deeper keeps it: the
// threads together write the table several times as fast as one, and the
// deep entries are what one thread's search saves the others. One thread
// always writes the newest result.
extern bool tt_keeps_deeper;
constexpr int TT_DEEPER_MARGIN = 2;
inline uint16_t current_tt_generation() { return tt_generation.load(std::memory_order_relaxed); }

// Allocates a table of at most `megabytes` (the largest power of two of
// entries that fits), empty, in place of the one in use. False when there is
// not enough memory: the table in use then stays as it was.
bool resize_tt(int32_t megabytes);
// The megabytes the table in use takes.
int32_t tt_megabytes();
void free_tt();
// Empties the table (while hashing is on): a new generation begins, so that
// no entry written before is found again.
void clear_tt();
// How full the table is, in thousandths: the share of written entries of
// the current generation among its first thousand.
int32_t tt_permille_used();
// The slot of the current position with `side` to move.
TTSlot& tt_slot(const Position& pos, Side side);
// Asks the processor to fetch that slot, which a large table rarely holds
// in its caches, while the node does other work before it probes.
void prefetch_tt_slot(const Position& pos, Side side);
// The same for the position after `side` plays `m`, before it is made (the
// slot of a promotion, a castling or an en passant capture may be missed).
void prefetch_tt_slot_after(const Position& pos, Side side, const MoveEntry& m);

// A table with its generation, for a search that must not touch the game's
// table (the bench).
struct TTStore {
  TTSlot* entries;
  uint32_t slots_per_side;
  uint16_t generation;
};
// Puts `store` in use and returns the table it replaces.
TTStore swap_tt(TTStore store);

// Probe at a full-width node of the thread `t`, which counts the hit. May
// narrow alpha/beta and replace *static_score; returns true when the node is
// to return *alpha at once.
bool probe_tt(const Position& pos, SearchThread& t, Side side, int ply, int depth, int16_t* alpha, int16_t* beta,
              int16_t* static_score, PackedMove* pv_out);
void store_tt(const Position& pos, Side side, int depth, int16_t best, PackedMove best_move,
              int16_t orig_alpha, int16_t beta);
void update_history_and_killers(const Position& pos, Side side, int ply, int depth, int16_t best,
                                int16_t beta, PackedMove best_move);
