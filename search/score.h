// The search's scale of mate scores. Moves are not tested for legality
// when they are generated: a move that leaves the own king attacked is
// refuted one ply later, where the king can be taken, and mates follow
// from that.
#pragma once

#include <cstdint>

constexpr int16_t MATE_BASE = 10001;
// Scores of a greater magnitude are mates: final, never searched again.
constexpr int16_t MATE_BOUND = 9000;
// The widest window of the root, -FULL_WINDOW .. FULL_WINDOW: every score
// but a mate lies inside it.
constexpr int16_t FULL_WINDOW = MATE_BOUND;

// The scores at a ply are ints, as the search compares them with its 16-bit
// scores: narrowed, each comparison would cost a sign extension.

// A node at `ply` whose side to move can take the enemy king: the move
// that led there was illegal.
constexpr int king_capture_score(int ply) { return MATE_BASE - ply; }
// At `ply`, the score of a move that leaves the own king to be taken, and
// so of a node none of whose moves keeps its king: mated there (or
// stalemated, when not in check).
constexpr int mated_in(int ply) { return -king_capture_score(ply + 1); }
// At `ply`, the score of a move after which the opponent has no move that
// keeps its king: a mate (a stalemate, when the opponent is not in check).
constexpr int mate_in(int ply) { return -mated_in(ply + 1); }

constexpr bool is_mate_score(int score) { return score > MATE_BOUND || score < -MATE_BOUND; }

// A mate score as the moves to the mate, as UCI gives it: above 0 when
// the side of the score mates, below 0 when it is mated, 0 when it is
// mated at the root (no move left).
constexpr int mate_in_moves(int score) {
  if (score > 0) return (mate_in(0) - score + 1) / 2;
  const int moves = (mate_in(0) + score) / 2;
  return moves > 0 ? -moves : moves;
}
