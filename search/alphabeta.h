// The alpha-beta search with its capture search and extensions.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "search/score.h"

constexpr int16_t NO_SCORE = -12000;

extern int16_t ply_positional[MAX_PLY];
extern int16_t check_index[MAX_PLY];
extern int16_t capture_at[MAX_PLY];
extern int16_t seventh_push_at[MAX_PLY];
extern int16_t saved_score[MAX_PLY];

extern int32_t nodes;
extern int32_t eval_count;
extern int16_t bare_king_mode;
extern int16_t lazy_margin;
extern int16_t recapture_ext;
extern int16_t contempt;

int16_t alpha_beta(Side side, int ply, int depth, int16_t alpha, int16_t beta,
                   PackedMove* pv_out, int16_t* rep_out);
