#include "eval/evaldisplay.h"

#include <cstdio>

#include "board/settings.h"
#include "board/state.h"
#include "board/types.h"
#include "eval/analysis.h"
#include "eval/evaluate.h"
#include "frontend/commands.h"
#include "frontend/input.h"
#include "frontend/mainloop.h"

namespace {

// The displays only look: the game flags that the analysis makes sticky
// and the scores kept for the pieces are put back afterwards, so that
// looking at the evaluation never changes how the engine plays.
struct KeptEvaluationState {
  int16_t minors_developed[2];
  int16_t kings_opposite;
  int16_t bishop_colour;
  int16_t square_score[64];
};

void keep(KeptEvaluationState& k) {
  k.minors_developed[WHITE] = minors_developed[WHITE];
  k.minors_developed[BLACK] = minors_developed[BLACK];
  k.kings_opposite = kings_opposite;
  k.bishop_colour = bishop_colour;
  for (int i = 0; i < 64; ++i) k.square_score[i] = square_score[i];
}

void put_back(const KeptEvaluationState& k) {
  minors_developed[WHITE] = k.minors_developed[WHITE];
  minors_developed[BLACK] = k.minors_developed[BLACK];
  kings_opposite = k.kings_opposite;
  bishop_colour = k.bishop_colour;
  for (int i = 0; i < 64; ++i) square_score[i] = k.square_score[i];
}

void clear_en_prise() { en_prise_count[WHITE] = en_prise_count[BLACK] = 0; }

PieceKind kind_of_letter(char c) {
  switch (c) {
    case 'p': case 'P': return PAWN;
    case 'n': case 'N': return KNIGHT;
    case 'b': case 'B': return BISHOP;
    case 'r': case 'R': return ROOK;
    case 'q': case 'Q': return QUEEN;
    case 'k': case 'K': return KING;
    default: return NO_PIECE;
  }
}

// The position's total, with the en-prise counts of this call only.
int16_t total_score() {
  clear_en_prise();
  int16_t v = 0;
  static_score(player_side, v);
  return v;
}

}  // namespace

void show_square_values() {
  KeptEvaluationState kept;
  keep(kept);
  prepare_evaluation();
  clear_en_prise();
  for (int sq = 0; sq < 64; ++sq) {
    if (side_at[sq] == NEUTRAL) {
      std::printf("  - ");
    } else {
      set_scoring_context(side_at[sq]);
      std::printf("%3d ", piece_score(static_cast<Square>(sq), player_side));
    }
    if (sq % 8 == 7) std::printf("\n");
  }
  std::printf("\nScore= %d\n", total_score());
  put_back(kept);
}

void show_piece_values() {
  if (xboard_mode) return;
  KeptEvaluationState kept;
  keep(kept);
  prepare_evaluation();
  print_console_line("Enter piece: ");
  std::fflush(stdout);
  char word[LINE_BUFFER_SIZE];
  if (!input_read_word(word, sizeof word)) {
    put_back(kept);
    return;
  }
  const Side side = (word[0] == 'w' || word[0] == 'W') ? WHITE : BLACK;
  const PieceKind kind = kind_of_letter(word[1]);
  clear_en_prise();
  for (int sq = 0; sq < 64; ++sq) {
    const int16_t old_kind = piece_at[sq];
    const int16_t old_side = side_at[sq];
    piece_at[sq] = kind;
    side_at[sq] = side;
    set_scoring_context(side);
    const int16_t v = piece_score(static_cast<Square>(sq), player_side);
    piece_at[sq] = old_kind;
    side_at[sq] = old_side;
    std::printf("%3d ", v);
  }
  std::printf("Score= %d", total_score());
  put_back(kept);
}
