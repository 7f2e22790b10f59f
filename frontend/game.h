// The game as the commands set it up and take it back: a new game, a
// position from a FEN record ("setboard", UCI's "position fen"), and the
// last move taken back ("undo", "remove"). Each calls the layers below and
// shows the board where the command does.
#pragma once

// Resets the game: the settings and the search and evaluation state a game
// starts from, the initial position, the board shown, the clock's interval
// restarted and the book read again. The time control and xboard_mode stay.
void reset_game();
// Sets the position of a FEN record for a new game: the side to move becomes
// the user's, the search starts afresh and the book is switched off (its
// lines start from the initial position). Returns 1 when it was taken, 0
// when refused (the game is then exactly as it was).
int set_position_from_fen(const char* fen);
// The "setboard" command: shows the board, or refuses in the mode's form.
void setboard_command(const char* fen);
// A new position stands on the board ("setboard", the editor, a loaded
// game, a move taken back): a game that had ended is live again, and the
// reply the engine expected belongs to another position. At the console the
// force mode that the end of the game set is lifted too; a GUI sets its own.
void start_live_game();
// Takes back the last move of the game ("undo"; "remove" calls it twice):
// the side that made it has it back on its clock, the game is live again
// (start_live_game), and the board is shown.
void undo_last_move();
// Prints the refusal of an unplayable position in the mode's form.
void report_illegal_position();
