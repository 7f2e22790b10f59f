#include "eval/evaldisplay.h"

void show_square_values() {}
void show_piece_values() {}
