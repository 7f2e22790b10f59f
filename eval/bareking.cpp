#include "eval/bareking.h"

#include <cstdlib>

#include "board/attack.h"
#include "board/state.h"
#include "board/tables.h"
#include "eval/analysis.h"
#include "search/alphabeta.h"

// High near the dark corners a1 and h8, where a bishop of the dark squares
// and a knight can mate. Rows from rank 1 to rank 8.
constexpr int16_t bn_corner_table[64] = {
    99, 90, 80, 70, 60, 50, 40, 40,  //
    90, 80, 60, 50, 40, 30, 20, 40,  //
    80, 60, 40, 30, 20, 10, 30, 50,  //
    70, 50, 30, 10, 0,  20, 40, 60,  //
    60, 40, 20, 0,  10, 30, 50, 70,  //
    50, 30, 10, 20, 30, 40, 60, 80,  //
    40, 20, 30, 40, 50, 60, 80, 90,  //
    40, 40, 50, 60, 70, 80, 90, 99};

int16_t bishop_knight_score(Side w, Square wk, Square lk) {
  int corner;
  if (bishop_colour == 0) {
    corner = bn_corner_table[lk];
  } else {
    // A light-squared bishop mates on h1 and a8: read the table mirrored.
    corner = bn_corner_table[square_index[rank_of[lk] * 8 + (7 - file_of[lk])]];
  }
  const int kings_apart = std::abs(file_of[wk] - file_of[lk]) + std::abs(rank_of[wk] - rank_of[lk]);
  return static_cast<int16_t>(piece_material[w] - 300 + corner - kings_apart -
                              square_distance(lk, piece_squares[w][1]) -
                              square_distance(lk, piece_squares[w][2]));
}

int16_t pawn_race_score(Side side, Side w, Side l, Square wk, Square lk, Square sq) {
  const int r = rank_of[sq];
  const int f = file_of[sq];
  const int single = non_king_count[w] == 1 ? 50 : 120;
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

void bare_king_score(Side side) {
  set_phase_weights();
  const Side w = material[WHITE] > material[BLACK] ? WHITE : BLACK;
  const Side l = opponent_of[w];
  const Square wk = piece_squares[w][0];
  const Square lk = piece_squares[l][0];
  int score = 0;
  if (pawn_material[w] > 0) {
    for (int i = 1; i <= non_king_count[w]; ++i) {
      const Square sq = piece_squares[w][i];
      if (piece_at[sq] == PAWN) score += pawn_race_score(side, w, l, wk, lk, sq);
    }
  } else {
    const int p = piece_material[w];
    if (p == 705)
      score = bishop_knight_score(w, wk, lk);
    else if (p <= 355)
      score = 0;
    else
      score = p + 2 * (250 - king_late_table[lk] - square_distance(lk, wk));
  }
  if (side != w) score = -score;
  node_score = static_cast<int16_t>(score);
}
