// Saving and loading whole games as decimal text.
#pragma once

struct Position;  // board/state.h

constexpr const char* DEFAULT_SAVE_NAME = "chess.000";

// The "save" and "get" commands, which ask for the name, are in
// frontend/filecommands.h.
bool save_game_to(const Position& pos, const char* path);
// 1 loaded, 0 could not be opened, -1 refused as malformed.
int load_game_from(Position& pos, const char* path);
