#include "frontend/announce.h"

void print_clock_line(Side) {}
void print_thinking_line(int16_t, const PackedMove*, char) {}
void announce_move() {}
