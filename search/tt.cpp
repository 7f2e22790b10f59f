#include "search/tt.h"

#include <new>

#include "board/history.h"
#include "board/state.h"

TTEntry* tt_table = nullptr;
int16_t hash_enabled = 1;
PackedMove hash_move;
int32_t tt_hits;

uint8_t history[8192];
PackedMove killer1[MAX_PLY];
PackedMove killer2[MAX_PLY];
PackedMove killer3[MAX_PLY];
PackedMove pv_hint[MAX_PLY];

bool allocate_tt() {
  tt_table = new (std::nothrow) TTEntry[TT_ENTRIES]();
  return tt_table != nullptr;
}

void free_tt() {
  delete[] tt_table;
  tt_table = nullptr;
}

void clear_tt() {
  if (!hash_enabled || !tt_table) return;
  for (int i = 0; i < TT_ENTRIES; ++i) {
    tt_table[i].lock = 0;
    tt_table[i].depth = 0;
  }
}

namespace {

// The hash words leave out the side to move, so each side has its own half.
inline TTEntry& slot_of(Side side) {
  return tt_table[(position_key & (TT_SLOTS_PER_SIDE - 1)) + (side == BLACK ? TT_SLOTS_PER_SIDE : 0)];
}

}  // namespace

bool probe_tt(Side side, int ply, int depth, int16_t* alpha, int16_t* beta,
              int16_t* static_score, PackedMove* pv_out) {
  const TTEntry& e = slot_of(side);
  if (e.lock != position_lock) return false;
  ++tt_hits;
  *static_score = e.score;
  hash_move = e.move;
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
  return *alpha >= *beta && side_at[move_from(e.move)] == side;
}

void store_tt(Side side, int depth, int16_t best, PackedMove best_move, int16_t orig_alpha,
              int16_t beta) {
  TTEntry& e = slot_of(side);
  e.lock = position_lock;
  e.depth = static_cast<int16_t>(depth);
  e.score = best;
  e.move = best_move;
  e.flags = best <= orig_alpha ? TT_UPPER : best < beta ? TT_EXACT : TT_LOWER;
}

void update_history_and_killers(Side side, int ply, int depth, int16_t best, int16_t beta,
                                PackedMove best_move) {
  const int idx = move_from(best_move) * 64 + move_to(best_move) + (side == BLACK ? 4096 : 0);
  // The slot of a pawn's squares orders its queen promotion; the other
  // promotions are ordered without history.
  const bool under_promotion = promoted_kind(best_move) != QUEEN;
  if (history[idx] < 150 && !under_promotion) {
    // Deep extended nodes could add more than a byte holds.
    const int grown = history[idx] + 2 * depth;
    history[idx] = static_cast<uint8_t>(grown > 255 ? 255 : grown);
  }

  // A recapture on the square the last move went to says nothing about the
  // other positions at this ply.
  const bool recapture = last_game_index >= 0 &&
                         move_to(best_move) == move_to(game_record[last_game_index].move);
  if (!recapture) {
    if (best > beta) {
      if (best_move != killer1[ply]) {
        killer2[ply] = killer1[ply];
        killer1[ply] = best_move;
      }
    } else {
      killer3[ply] = best_move;
    }
  }
  pv_hint[ply] = best > 9000 ? best_move : 0;
}

int16_t repetition_count() {
  int last = last_game_index;
  if (last >= GAME_RECORD_SIZE) last = GAME_RECORD_SIZE - 1;
  if (last < 0) return 0;
  // Positions before the last capture or pawn move cannot come back.
  const int first = last_irreversible < -1 ? -1 : last_irreversible;
  const PositionStamp& now = position_history[last + 1];
  int16_t count = 0;
  for (int i = last - 1; i >= first; --i)
    if (same_position(position_history[i + 1], now)) ++count;
  return count;
}
