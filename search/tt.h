// Transposition table, history, killers, hints and the repetition count.
#pragma once

#include <cstdint>

#include "board/types.h"

constexpr uint16_t TT_EXACT = 1;
constexpr uint16_t TT_LOWER = 2;
constexpr uint16_t TT_UPPER = 4;
constexpr int TT_SLOTS_PER_SIDE = 2048;
constexpr int TT_ENTRIES = 2 * TT_SLOTS_PER_SIDE;

struct TTEntry {
  uint32_t lock;
  PackedMove move;
  uint16_t flags;
  int16_t score;
  int16_t depth;
};

extern TTEntry* tt_table;
extern int16_t hash_enabled;
extern PackedMove hash_move;
extern int32_t tt_hits;

extern uint8_t history[8192];
extern PackedMove killer1[MAX_PLY];
extern PackedMove killer2[MAX_PLY];
extern PackedMove killer3[MAX_PLY];
extern PackedMove pv_hint[MAX_PLY];

// Allocates the table once at start-up; false when that fails.
bool allocate_tt();
void free_tt();
void clear_tt();

// Probe at a full-width node. May narrow alpha/beta and replace *static_score;
// returns true when the node is to return *alpha at once.
bool probe_tt(Side side, int ply, int depth, int16_t* alpha, int16_t* beta,
              int16_t* static_score, PackedMove* pv_out);
void store_tt(Side side, int depth, int16_t best, PackedMove best_move,
              int16_t orig_alpha, int16_t beta);
void update_history_and_killers(Side side, int ply, int depth, int16_t best,
                                int16_t beta, PackedMove best_move);
// How often the position on the board occurred before since the last
// capture or pawn move.
int16_t repetition_count();
