#include "frontend/display.h"

#include <cstdio>

#include "board/state.h"
#include "frontend/commands.h"

namespace {
constexpr char white_letters[] = " PNBRQK";
constexpr char black_letters[] = " onbrqk";
}  // namespace

void show_board() {
  if (xboard_mode) return;
  std::printf("\n");
  for (int row = 0; row < 8; ++row) {
    const int rank = reverse_view ? row : 7 - row;
    for (int col = 0; col < 8; ++col) {
      const int file = reverse_view ? 7 - col : col;
      const int sq = square_index[rank * 8 + file];
      if (side_at[sq] == NEUTRAL)
        std::printf(" -");
      else
        std::printf(" %c", (side_at[sq] == WHITE ? white_letters : black_letters)[piece_at[sq]]);
    }
    std::printf("\n");
  }
  std::printf("\n");
}

void show_help() {}
void show_hint() {}
void prompt_depth() {}
void prompt_contempt() {}
