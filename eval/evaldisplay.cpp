#include "eval/evaldisplay.h"

#include "board/state.h"
#include "board/types.h"
#include "eval/analysis.h"
#include "eval/evaluate.h"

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

// The position's total, with the en-prise counts of this call only.
int16_t total_score() {
  clear_en_prise();
  int16_t v = 0;
  static_score(player_side, v);
  return v;
}

}  // namespace

void square_values(int16_t values[64], int16_t& total) {
  KeptEvaluationState kept;
  keep(kept);
  prepare_evaluation();
  clear_en_prise();
  for (int sq = 0; sq < 64; ++sq) {
    values[sq] = 0;
    if (side_at[sq] == NEUTRAL) continue;
    set_scoring_context(side_at[sq]);
    values[sq] = piece_score(static_cast<Square>(sq), player_side);
  }
  total = total_score();
  put_back(kept);
}

void piece_values(Side side, PieceKind kind, int16_t values[64], int16_t& total) {
  KeptEvaluationState kept;
  keep(kept);
  prepare_evaluation();
  clear_en_prise();
  for (int sq = 0; sq < 64; ++sq) {
    const int16_t old_kind = piece_at[sq];
    const int16_t old_side = side_at[sq];
    piece_at[sq] = kind;
    side_at[sq] = side;
    set_scoring_context(side);
    values[sq] = piece_score(static_cast<Square>(sq), player_side);
    piece_at[sq] = old_kind;
    side_at[sq] = old_side;
  }
  total = total_score();
  put_back(kept);
}
