// Console display, help, hint, the number prompts and the evaluation
// displays.
#pragma once

void show_board();
void show_help();
void show_hint();
void prompt_depth();
void prompt_contempt();
// "p": the evaluation of each piece on the board, rank 1 first, then the total.
void show_square_values();
// "debug" (console only): asks for a piece and shows the score it would get
// on each square, then the total.
void show_piece_values();
