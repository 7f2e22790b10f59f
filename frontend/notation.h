// Moves as text: the three notations every move can be written in.
#pragma once

#include "board/types.h"

extern char move_text[8];   // coordinate form: e2e4
extern char alt_text[8];    // piece letter and target: nf3, pe4; O-O, O-O-O
extern char short_text[8];  // e4, ng1f3, n:f3, e:d5

// Fills the three buffers from the board as it stands.
void move_to_text(Square from, Square to, int castling);
