#include "search/tt.h"

#include <cstdlib>
#include <cstring>
#include <new>
#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "board/ordering.h"
#include "board/settings.h"
#include "board/state.h"
#include "board/tables.h"
#include "search/score.h"

TTSlot* tt_table = nullptr;
uint32_t tt_slots_per_side = 0;
std::atomic<uint16_t> tt_generation = 0;
bool tt_keeps_deeper = false;

namespace {

// The slots per side of a table of at most `megabytes`.
uint32_t slots_for(int32_t megabytes) {
  const uint64_t entries = (static_cast<uint64_t>(megabytes) << 20) / sizeof(TTSlot);
  uint64_t slots = 1;
  while (slots * 4 <= entries) slots *= 2;
  return static_cast<uint32_t>(slots);
}

// The bytes of the table's block when it was mapped whole, else 0.
std::size_t mapped_bytes = 0;

// The largest table whose pages are all claimed when it is allocated.
constexpr std::size_t CLAIMED_AT_ONCE = std::size_t{256} << 20;

// Writes a byte in every page of a fresh block, so that the kernel finds
// (and, for huge pages, assembles) the memory now. Left to the search, the
// first writes stall it for tens of milliseconds between two clock checks,
// which a move of a bullet game cannot pay. A larger table, set for long
// thinking, fills as it is written.
void claim_pages(void* block, std::size_t bytes) {
  if (bytes > CLAIMED_AT_ONCE) return;
  constexpr std::size_t PAGE = 4096;
  volatile char* bytes_of = static_cast<volatile char*>(block);
  for (std::size_t i = 0; i < bytes; i += PAGE) bytes_of[i] = 0;
}

// A zeroed block for the table. On Linux a large one is mapped and asked
// to be backed by huge pages: the probes land anywhere in it, and with
// small pages nearly every probe would also miss the address cache.
void* allocate_table(std::size_t bytes, std::size_t& mapped) {
  mapped = 0;
#if defined(__linux__)
  constexpr std::size_t HUGE_PAGE = std::size_t{2} << 20;
  if (bytes >= HUGE_PAGE) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    madvise(p, bytes, MADV_HUGEPAGE);
    claim_pages(p, bytes);
    mapped = bytes;
    return p;
  }
#endif
  return std::calloc(bytes, 1);
}

void release_table(void* block, std::size_t mapped) {
#if defined(__linux__)
  if (mapped != 0) {
    munmap(block, mapped);
    return;
  }
#endif
  std::free(block);
}

// The hash words leave out the side to move, so each side has its own half.
std::size_t slot_index(uint32_t key, Side side) {
  return (key & (tt_slots_per_side - 1)) +
         (side == BLACK ? static_cast<std::size_t>(tt_slots_per_side) : 0);
}

}  // namespace

bool resize_tt(int32_t megabytes) {
  if (megabytes < TT_MIN_MEGABYTES) megabytes = TT_MIN_MEGABYTES;
  if (megabytes > TT_MAX_MEGABYTES) megabytes = TT_MAX_MEGABYTES;
  const uint32_t slots = slots_for(megabytes);
  const std::size_t bytes = 2 * static_cast<std::size_t>(slots) * sizeof(TTSlot);
  // A table of the size it has is emptied where it is, its pages kept: a
  // GUI sends its hash size before every game.
  if (tt_table && slots == tt_slots_per_side) {
    std::memset(static_cast<void*>(tt_table), 0, bytes);
    tt_generation.store(0, std::memory_order_relaxed);
    return true;
  }
  std::size_t mapped = 0;
  void* block = allocate_table(bytes, mapped);
  if (block == nullptr) return false;
  release_table(tt_table, mapped_bytes);
  tt_table = static_cast<TTSlot*>(block);
  mapped_bytes = mapped;
  tt_slots_per_side = slots;
  tt_generation.store(0, std::memory_order_relaxed);
  return true;
}

int32_t tt_megabytes() {
  const uint64_t bytes = 2 * static_cast<uint64_t>(tt_slots_per_side) * sizeof(TTSlot);
  return static_cast<int32_t>(bytes >> 20);
}

void free_tt() {
  release_table(tt_table, mapped_bytes);
  tt_table = nullptr;
  mapped_bytes = 0;
  tt_slots_per_side = 0;
}

void clear_tt() {
  if (!hash_enabled || !tt_table) return;
  if (tt_generation.fetch_add(1, std::memory_order_relaxed) != 0xFFFF) return;
  // Once in 65536 clears the generations start again from 0, and entries of
  // that old generation would count again: this clear empties every entry.
  const std::size_t n = 2 * static_cast<std::size_t>(tt_slots_per_side);
  for (std::size_t i = 0; i < n; ++i) {
    TTEntry e = tt_table[i].load();
    e.lock = 0;
    e.depth = 0;
    e.generation = 0;
    tt_table[i].store(e);
  }
}

int32_t tt_permille_used() {
  if (!tt_table) return 0;
  const std::size_t entries = 2 * static_cast<std::size_t>(tt_slots_per_side);
  const std::size_t sample = entries < 1000 ? entries : 1000;
  std::size_t used = 0;
  for (std::size_t i = 0; i < sample; ++i) {
    const TTEntry e = tt_table[i].load();
    used += e.generation == current_tt_generation() && e.lock != 0;
  }
  return static_cast<int32_t>(used * 1000 / sample);
}

TTSlot& tt_slot(const Position& pos, Side side) { return tt_table[slot_index(pos.position_key, side)]; }

void prefetch_tt_slot(const Position& pos, Side side) { __builtin_prefetch(&tt_slot(pos, side)); }

void prefetch_tt_slot_after(const Position& pos, Side side, const MoveEntry& m) {
  const int kind = pos.piece_at[m.from];
  uint32_t key = pos.position_key ^ zobrist[side][kind][m.from].key ^ zobrist[side][kind][m.to].key;
  if (pos.side_at[m.to] != NEUTRAL) key ^= zobrist[opponent_of[side]][pos.piece_at[m.to]][m.to].key;
  __builtin_prefetch(&tt_table[slot_index(key, opponent_of[side])]);
}

TTStore swap_tt(TTStore store) {
  const TTStore old{tt_table, tt_slots_per_side, current_tt_generation()};
  tt_table = store.entries;
  tt_slots_per_side = store.slots_per_side;
  tt_generation.store(store.generation, std::memory_order_relaxed);
  return old;
}

bool probe_tt(const Position& pos, SearchThread& t, Side side, int ply, int depth, int16_t* alpha, int16_t* beta,
              int16_t* static_score, PackedMove* pv_out) {
  const TTEntry e = tt_slot(pos, side).load();
  if (e.lock != pos.position_lock || e.generation != current_tt_generation()) return false;
  ++t.tt_hits;
  *static_score = e.score;
  ordering.hash_move = e.move;
  if (e.depth >= depth) {
    if (e.flags & TT_EXACT) {
      if (e.score >= *beta)
        *alpha = *beta;
      else if (e.score <= *alpha)
        *beta = *alpha;
    } else if (e.flags & TT_UPPER) {
      if (e.score <= *alpha) *beta = *alpha;
    } else if (e.flags & TT_LOWER) {
      if (e.score >= *beta) *alpha = *beta;
    }
  }
  pv_out[ply] = e.move;
  pv_out[ply + 1] = 0;
  // A lock collision brings a move whose origin holds no piece of ours:
  // such an entry may narrow the window but never ends the node.
  return *alpha >= *beta && pos.side_at[move_from(e.move)] == side;
}

void store_tt(const Position& pos, Side side, int depth, int16_t best, PackedMove best_move, int16_t orig_alpha,
              int16_t beta) {
  TTSlot& slot = tt_slot(pos, side);
  if (tt_keeps_deeper) {
    const TTEntry kept = slot.load();
    if (kept.generation == current_tt_generation() && kept.lock != pos.position_lock &&
        kept.depth > depth + TT_DEEPER_MARGIN)
      return;
  }
  const uint16_t flags = best <= orig_alpha ? TT_UPPER : best < beta ? TT_EXACT : TT_LOWER;
  slot.store(TTEntry{pos.position_lock, best_move, flags, best,
                              static_cast<int16_t>(depth), current_tt_generation()});
}

void update_history_and_killers(const Position& pos, Side side, int ply, int depth, int16_t best, int16_t beta,
                                PackedMove best_move) {
  const int idx = move_from(best_move) * 64 + move_to(best_move) + (side == BLACK ? 4096 : 0);
  // The slot of a pawn's squares orders its queen promotion; the other
  // promotions are ordered without history.
  const bool under_promotion = promoted_kind(best_move) != QUEEN;
  if (ordering.history[idx] < 150 && !under_promotion) {
    // Deep extended nodes could add more than a byte holds.
    const int grown = ordering.history[idx] + 2 * depth;
    ordering.history[idx] = static_cast<uint8_t>(grown > 255 ? 255 : grown);
  }

  // A recapture on the square the last move went to says nothing about the
  // other positions at this ply.
  const bool recapture = pos.last_game_index >= 0 &&
                         move_to(best_move) == move_to(pos.game_record[pos.last_game_index].move);
  if (!recapture) {
    if (best > beta) {
      if (best_move != ordering.killer1[ply]) {
        ordering.killer2[ply] = ordering.killer1[ply];
        ordering.killer1[ply] = best_move;
      }
    } else {
      ordering.killer3[ply] = best_move;
    }
  }
  ordering.pv_hint[ply] = best > MATE_BOUND ? best_move : 0;
}
