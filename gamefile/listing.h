// The move listing "chess.lst".
#pragma once

struct Position;  // board/state.h

constexpr const char* LISTING_NAME = "chess.lst";

// Writes the listing of the game so far; false when the file could not be
// written whole.
bool write_game_listing(const Position& pos);
