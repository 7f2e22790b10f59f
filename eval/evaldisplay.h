// What the "p" and "debug" displays show, computed as the engine analyses
// the position before its move; the front end prints it. Both leave the
// game exactly as it was: they analyse into a copy of the game's context
// `game`, and the scores kept for the pieces are put back.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "eval/analysis.h"

struct Position;  // board/state.h

// "p": the score of the piece on each occupied square (values of empty
// squares are 0), and the position's total for the user's side.
void square_values(Position& pos, const EvalContext& game, int16_t values[64], int16_t& total);
// "debug": the score a piece of `kind` and `side` would get on each square
// of the board as it stands, and the position's total for the user's side.
void piece_values(Position& pos, const EvalContext& game, Side side, PieceKind kind,
                  int16_t values[64], int16_t& total);
