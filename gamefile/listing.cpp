#include "gamefile/listing.h"

#include <cstdio>

#include "board/makemove.h"
#include "board/notation.h"
#include "board/state.h"

bool write_game_listing(const Position& pos) {
  std::FILE* file = std::fopen(LISTING_NAME, "w");
  if (!file) return false;
  std::fprintf(file, "\n");
  std::fprintf(file, "       score  depth  nodes  time         ");
  std::fprintf(file, "       score  depth  nodes  time\n");
  for (int i = 0; i <= pos.last_game_index; ++i) {
    const GameRecordEntry& e = pos.game_record[i];
    move_to_text(pos, move_from(e.move), move_to(e.move), 0, recorded_promotion(e));
    std::fputs((i % 2 == 0) ? "\n" : "         ", file);
    std::fprintf(file, "%5s  %5d     %2d %6ld %5d", move_text, e.score, e.depth,
                 static_cast<long>(e.nodes), e.time);
  }
  std::fprintf(file, "\n\n");
  const bool ok = std::ferror(file) == 0;
  return std::fclose(file) == 0 && ok;
}
