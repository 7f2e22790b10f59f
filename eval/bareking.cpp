#include "eval/bareking.h"

#include <cstdlib>

#include "board/attack.h"
#include "board/state.h"
#include "board/tables.h"
#include "eval/analysis.h"
#include "eval/evaluate.h"

// For a bishop of the dark squares, which mates with the knight in a1 or h8:
// 40 for every step along files and ranks nearer to the nearer of those two
// corners, plus 10 for every step away from the centre. The lone king is
// driven to an edge and along it to a mating corner: out of the two light
// corners, where it cannot be mated, every step along the edge scores more.
// Rows from rank 1 to rank 8.
constexpr int16_t bn_corner_table[64] = {
    340, 290, 240, 190, 150, 120, 90,  60,   //
    290, 240, 190, 140, 100, 70,  40,  90,   //
    240, 190, 140, 90,  50,  20,  70,  120,  //
    190, 140, 90,  40,  0,   50,  100, 150,  //
    150, 100, 50,  0,   40,  90,  140, 190,  //
    120, 70,  20,  50,  90,  140, 190, 240,  //
    90,  40,  70,  100, 140, 190, 240, 290,  //
    60,  90,  120, 150, 190, 240, 290, 340};

namespace {

// What each step (along files and ranks for the kings, king steps for the
// pieces) from the lone king costs: the strong king must come close to push
// the lone king, the knight to cover its flight squares; the bishop works
// from afar.
constexpr int BN_KINGS_STEP = 12;
constexpr int BN_KNIGHT_STEP = 4;
constexpr int BN_BISHOP_STEP = 2;

}  // namespace

int16_t bishop_knight_score(const Position& pos, const PhaseWeights& weights, Side w, Square wk, Square lk) {
  Square bishop = pos.piece_squares[w][1];
  Square knight = pos.piece_squares[w][2];
  if (pos.piece_at[bishop] != BISHOP) {
    bishop = pos.piece_squares[w][2];
    knight = pos.piece_squares[w][1];
  }
  // The colour of this bishop, not of whichever bishop stood on the board
  // when the search began: a bishop the lone king's side had may have gone.
  const bool light_bishop = ((file_of[bishop] + rank_of[bishop]) & 1) != 0;
  // A light-squared bishop mates on h1 and a8: read the table mirrored.
  const int corner = light_bishop
                         ? bn_corner_table[rank_of[lk] * 8 + (7 - file_of[lk])]
                         : bn_corner_table[lk];
  const int kings_apart = std::abs(file_of[wk] - file_of[lk]) + std::abs(rank_of[wk] - rank_of[lk]);
  return static_cast<int16_t>(
      weights.piece_material[w] - 300 + corner - BN_KINGS_STEP * kings_apart -
      BN_KNIGHT_STEP * square_distance(lk, knight) - BN_BISHOP_STEP * square_distance(lk, bishop));
}

int16_t pawn_race_score(const Position& pos, Side side, Side w, Side l, Square wk, Square lk, Square sq) {
  const int r = rank_of[sq];
  const int f = file_of[sq];
  const int single = pos.non_king_count[w] == 1 ? 50 : 120;
  const int lk_rank = rank_of[lk];
  int v;
  int target_rank;
  if (w == WHITE) {
    const int q = side == l ? r - 1 : r;
    const bool caught = !(lk_rank < q || square_distance(lk, sq) >= 8 - q);
    v = caught ? single + 10 * r : 50 * (r + 10);
    target_rank = r < 6 ? r + 2 : r + 1;
  } else {
    const int q = side == l ? r + 1 : r;
    const bool caught = !(lk_rank > q || square_distance(lk, sq) >= q + 1);
    v = caught ? single + 10 * (7 - r) : 50 * (17 - r);
    target_rank = r > 1 ? r - 2 : r - 1;
  }
  // Distances to the target are taken on ranks and files, so a pawn on the
  // last rank (never there in play) reads nothing outside the board tables.
  const int dl = std::abs(file_of[lk] - f) + std::abs(lk_rank - target_rank);
  const int dw = std::abs(file_of[wk] - f) + std::abs(rank_of[wk] - target_rank);
  return static_cast<int16_t>(v + 8 * (dl - dw));
}

void bare_king_score(const Position& pos, PhaseWeights& weights, Side side) {
  set_phase_weights(pos, weights);
  const Side w = pos.material[WHITE] > pos.material[BLACK] ? WHITE : BLACK;
  const Side l = opponent_of[w];
  const Square wk = pos.piece_squares[w][0];
  const Square lk = pos.piece_squares[l][0];
  int score = 0;
  if (pos.pawn_material[w] > 0) {
    for (int i = 1; i <= pos.non_king_count[w]; ++i) {
      const Square sq = pos.piece_squares[w][i];
      if (pos.piece_at[sq] == PAWN) score += pawn_race_score(pos, side, w, l, wk, lk, sq);
    }
  } else {
    const int p = weights.piece_material[w];
    if (p == 705)
      score = bishop_knight_score(pos, weights, w, wk, lk);
    else if (p <= 355)
      score = 0;
    else
      score = p + 2 * (250 - king_late_table[lk] - square_distance(lk, wk));
  }
  if (side != w) score = -score;
  eval_work.node_score = static_cast<int16_t>(score);
}
