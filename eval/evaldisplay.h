// The "p" and "debug" displays of the evaluation.
#pragma once

void show_square_values();
void show_piece_values();
