// Setting up a position from a FEN record ("setboard").
#pragma once

// Sets the position; returns 1 when it was taken, 0 when refused (the game
// is then exactly as it was).
int set_position_from_fen(const char* fen);
// The "setboard" command: refuses with a message in the mode's form.
void setboard_command(const char* fen);
