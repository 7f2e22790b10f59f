// Saving and loading whole games as decimal text.
#pragma once

constexpr const char* DEFAULT_SAVE_NAME = "chess.000";

void write_save_file();
void read_save_file();
// The same with a name given (tests and tools).
bool save_game_to(const char* path);
// 1 loaded, 0 could not be opened, -1 refused as malformed.
int load_game_from(const char* path);
