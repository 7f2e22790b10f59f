// Console display, help, hint and the number prompts.
#pragma once

void show_board();
void show_help();
void show_hint();
void prompt_depth();
void prompt_contempt();
