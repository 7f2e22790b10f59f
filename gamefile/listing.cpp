#include "gamefile/listing.h"

void write_game_listing() {}
