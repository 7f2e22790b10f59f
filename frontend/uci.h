// The UCI protocol, which most chess GUIs and testing tools speak. The
// engine enters it on the line "uci" and from then on prints nothing but
// UCI lines: the GUI sends the position and the clocks for every move and
// plays the engine's best move itself.
#pragma once

#include <cstdint>

#include "board/types.h"

// Set once "uci" has been read; never cleared.
extern int16_t uci_mode;

// Answers "uci" and switches the program to UCI mode.
void enter_uci_mode();
// The UCI interpreter: reads and carries out lines until "quit" or the end
// of input.
void uci_loop();
// One line of the protocol (without its line feed).
void uci_command(const char* line);

// An "info" line for the search's report of an iteration or a new best
// root move: depth, score from the side to move, nodes, speed, time,
// table use and the principal variation as far as it is legal. A
// variation of several (`multipv` from 1) says which it is; 0 says none.
void print_uci_info(int16_t score, const PackedMove* pv, char marker, int multipv = 0);
// An "info currmove" line as the engine starts a root move, once the
// search has run a second: a GUI shows what a long search is on.
void print_uci_currmove(PackedMove move, int number);
