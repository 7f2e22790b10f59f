// Small helpers shared by the evaluation tests.
#pragma once

#include <string>

#include "board/state.h"
#include "board/types.h"
#include "eval/analysis.h"
#include "eval/evaluate.h"
#include "tests/test_support.h"

// Square from its name: sqr("e4").
inline int sqr(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

// A new game set to the FEN, then the pre-search analysis of it.
inline void analyse(const char* fen) {
  fresh_engine();
  load_fen(fen);
  prepare_evaluation(position, eval_context, phase_weights);
}

inline void clear_en_prise() {
  eval_work.en_prise_count[WHITE] = eval_work.en_prise_count[BLACK] = 0;
}

// piece_score of the piece on a square, with the scoring context of its
// owner and fresh en-prise counts.
inline int score_on(const char* square, Side side_to_move) {
  const int sq = sqr(square);
  clear_en_prise();
  set_scoring_context(position, eval_work, position.side_at[sq]);
  return piece_score(position, eval_context, phase_weights, eval_work, static_cast<Square>(sq), side_to_move);
}

// static_score for `side`, with fresh en-prise counts.
inline int total_for(Side side) {
  clear_en_prise();
  int16_t v = 0;
  static_score(position, eval_context, phase_weights, eval_work, side, v);
  return v;
}

// A position with the White king on a1 and the Black king on h8 and the
// given pieces (FEN letters, White upper case) on squares where none of
// them attacks the Black king. White to move.
inline std::string fen_with_pieces(const std::string& white, const std::string& black) {
  static const char* white_squares[] = {"b1", "c1", "d1", "e1", "f1", "g1",
                                        "a2", "c2", "d2", "e2", "f2", "g2"};
  static const char* black_squares[] = {"b8", "c8", "d8", "e8", "f8", "g8",
                                        "a7", "c7", "d7", "e7", "f7", "g7"};
  char board[64];
  for (char& c : board) c = 0;
  board[sqr("a1")] = 'K';
  board[sqr("h8")] = 'k';
  for (std::size_t i = 0; i < white.size() && i < 12; ++i) board[sqr(white_squares[i])] = white[i];
  for (std::size_t i = 0; i < black.size() && i < 12; ++i) board[sqr(black_squares[i])] = black[i];
  std::string fen;
  for (int r = 7; r >= 0; --r) {
    int empty = 0;
    for (int f = 0; f < 8; ++f) {
      const char c = board[r * 8 + f];
      if (!c) {
        ++empty;
        continue;
      }
      if (empty) fen += static_cast<char>('0' + empty);
      empty = 0;
      fen += c;
    }
    if (empty) fen += static_cast<char>('0' + empty);
    if (r) fen += '/';
  }
  return fen + " w - -";
}
