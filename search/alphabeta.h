// The alpha-beta search with its capture search and extensions.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "search/score.h"
#include "search/thread.h"

struct Position;  // board/state.h

constexpr int16_t NO_SCORE = -12000;

extern int16_t lazy_margin;
extern int16_t recapture_ext;
extern int16_t contempt;

// Searches the node at `ply` with the state of the thread `t`, which holds
// the path from the root to it.
int16_t alpha_beta(Position& pos, SearchThread& t, Side side, int ply, int depth, int16_t alpha, int16_t beta,
                   PackedMove* pv_out, int16_t* rep_out);
