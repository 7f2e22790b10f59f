#include "search/alphabeta.h"

int16_t ply_positional[MAX_PLY];
int16_t check_index[MAX_PLY];
int16_t capture_at[MAX_PLY];
int16_t seventh_push_at[MAX_PLY];
int16_t saved_score[MAX_PLY];

int32_t nodes;
int32_t eval_count;
int16_t node_score;
int16_t in_check;
int16_t bare_king_mode;
int16_t lazy_margin = 90;
int16_t recapture_ext = 1;
int16_t contempt;

int16_t alpha_beta(Side, int, int, int16_t, int16_t, PackedMove*, int16_t*) { return 0; }
