#include "board/ordering.h"

PackedMove hash_move;

uint8_t history[8192];
PackedMove killer1[MAX_PLY];
PackedMove killer2[MAX_PLY];
PackedMove killer3[MAX_PLY];
PackedMove pv_hint[MAX_PLY];
