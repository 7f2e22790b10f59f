#include "board/perft.h"

uint64_t perft_count(Side, int, int) { return 0; }
void perft_command(int) {}
