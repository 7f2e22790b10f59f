// Whether the board holds a position the engine can play.
#pragma once

// Exactly one king per side, at most 15 other pieces per side, no pawn on
// the first or last rank. Reads piece_at / side_at only.
int position_is_playable();
