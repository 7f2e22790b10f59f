// The full evaluation of a search node, with a small table of those already
// made in the search, so that a position reached again by another move
// order is not evaluated again.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "eval/analysis.h"

struct Position;  // board/state.h

constexpr int32_t EVAL_CACHE_ENTRIES = 1 << 13;

// Forgets every kept evaluation. The evaluation's tables are made anew for
// each search, so each search starts with an empty cache.
void clear_eval_cache();

// Asks the processor to fetch the cache's entry for the current position.
void prefetch_eval_cache(const Position& pos);

// Scores the position for `side` to move into node_score and counts the
// pieces en prise into en_prise_count, as static_score does after both
// attack maps are built; returns whether `side` is in check. A position
// kept from earlier in the search is answered from the cache (then the
// attack maps are not built); while the evaluation is randomised or hashing
// is off, none is. The weights are refreshed for the position's material.
bool evaluate_fully(Position& pos, const EvalContext& ctx, PhaseWeights& weights, Side side);
