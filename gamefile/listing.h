// The move listing "chess.lst".
#pragma once

constexpr const char* LISTING_NAME = "chess.lst";

void write_game_listing();
