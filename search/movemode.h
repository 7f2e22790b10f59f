// What move selection does with the move it finds.
#pragma once

enum class MoveMode {
  PLAY,         // search, play and announce the move
  SEARCH_ONLY,  // search and play nothing: pondering and analysis
};
