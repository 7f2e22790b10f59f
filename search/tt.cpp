#include "search/tt.h"

#include <new>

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

bool probe_tt(Side, int, int, int16_t*, int16_t*, int16_t*, PackedMove*) { return false; }
void store_tt(Side, int, int16_t, PackedMove, int16_t, int16_t) {}
void update_history_and_killers(Side, int, int, int16_t, int16_t, PackedMove) {}
int16_t repetition_count() { return 0; }
