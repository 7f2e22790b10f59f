#include "gamefile/savefile.h"

void write_save_file() {}
void read_save_file() {}
bool save_game_to(const char*) { return false; }
int load_game_from(const char*) { return 0; }
