// Typed and GUI moves: reading a line and matching its word to a move.
#pragma once

#include "board/types.h"

// mode 0: normal entry; 1: play quietly; 2: take back the last mode-1 move.
// Returns 1 when a move was played; *played receives its packed form (mode 0).
int parse_user_move(const char* word, int mode, PackedMove* played);
// True when the word has the form of a coordinate move (e2e4, e7e8q).
bool looks_like_move(const char* word);
