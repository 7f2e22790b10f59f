// Typed and GUI moves: reading a line and matching its word to a move.
#pragma once

#include "board/types.h"

// How parse_user_move plays the move its word names.
enum class EntryMode {
  PLAY,             // the user's move, charged to the clock; a GUI hears of a refusal
  PLAY_QUIETLY,     // a trial move (the ponder guess), kept for TAKE_BACK_QUIET
  TAKE_BACK_QUIET,  // takes back the last PLAY_QUIETLY move; the word is not read
};

// Returns 1 when a move was played; *played receives its packed form (PLAY).
int parse_user_move(const char* word, EntryMode mode, PackedMove* played);
// True when the word has the form of a coordinate move (e2e4, e7e8q).
bool looks_like_move(const char* word);
