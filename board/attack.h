// Square-attack test and king distance.
#pragma once

#include "board/types.h"

// 1 when a piece of `side` attacks `square`, else 0.
int is_attacked(Square square, Side side);
// King steps between two squares.
int square_distance(Square a, Square b);
