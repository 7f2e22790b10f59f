#include "board/settings.h"

volatile std::sig_atomic_t quit_requested;
volatile std::sig_atomic_t termination_requested;
volatile std::sig_atomic_t engine_plays_both;
int16_t game_over;
int16_t xboard_mode;
int16_t hash_enabled = 1;
