// Shared set-up for the unit tests: a fresh engine state and positions from FEN.
#pragma once

#include <string>

// Fresh tables, a new game, console output silenced (xboard mode), no book.
void fresh_engine();
// Sets the position from a FEN record; fails the calling test when refused.
void load_fen(const char* fen);
// Text of a square list: "e1 a1 b1".
std::string square_name(int sq);
