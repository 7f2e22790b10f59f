#include "eval/evaldisplay.h"

#include "board/state.h"
#include "board/types.h"
#include "eval/analysis.h"
#include "eval/evaluate.h"

namespace {

// The displays only look: they analyse the position into a context and
// weights of their own, made from the game's, so that the flags the
// analysis makes sticky stay the game's; the position, whose piece counts
// and kept scores the analysis and the scoring write, is put back afterwards. Looking at the evaluation never changes how the
// engine plays.
struct DisplayEvaluation {
  Position& pos;
  EvalContext ctx;
  PhaseWeights weights{};
  Position kept_position;

  DisplayEvaluation(Position& looked_at, const EvalContext& game)
      : pos(looked_at), ctx(game), kept_position(looked_at) {
    prepare_evaluation(pos, ctx, weights);
  }
  ~DisplayEvaluation() { pos = kept_position; }
  DisplayEvaluation(const DisplayEvaluation&) = delete;
  DisplayEvaluation& operator=(const DisplayEvaluation&) = delete;
};

void clear_en_prise() { eval_work.en_prise_count[WHITE] = eval_work.en_prise_count[BLACK] = 0; }

// The position's total, with the en-prise counts of this call only.
int16_t total_score(DisplayEvaluation& e) {
  clear_en_prise();
  int16_t v = 0;
  static_score(e.pos, e.ctx, e.weights, eval_work, player_side, v);
  return v;
}

}  // namespace

void square_values(Position& pos, const EvalContext& game, int16_t values[64], int16_t& total) {
  DisplayEvaluation e(pos, game);
  clear_en_prise();
  for (int sq = 0; sq < 64; ++sq) {
    values[sq] = 0;
    if (pos.side_at[sq] == NEUTRAL) continue;
    set_scoring_context(pos, eval_work, pos.side_at[sq]);
    values[sq] = piece_score(pos, e.ctx, e.weights, eval_work, static_cast<Square>(sq), player_side);
  }
  total = total_score(e);
}

void piece_values(Position& pos, const EvalContext& game, Side side, PieceKind kind,
                  int16_t values[64], int16_t& total) {
  DisplayEvaluation e(pos, game);
  clear_en_prise();
  for (int sq = 0; sq < 64; ++sq) {
    const int16_t old_kind = pos.piece_at[sq];
    const int16_t old_side = pos.side_at[sq];
    pos.piece_at[sq] = kind;
    pos.side_at[sq] = side;
    set_scoring_context(pos, eval_work, side);
    values[sq] = piece_score(pos, e.ctx, e.weights, eval_work, static_cast<Square>(sq), player_side);
    pos.piece_at[sq] = old_kind;
    pos.side_at[sq] = old_side;
  }
  total = total_score(e);
}
