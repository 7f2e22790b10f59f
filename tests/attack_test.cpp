// The square-attack test and the king distance.
#include <gtest/gtest.h>

#include <string>

#include "board/attack.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/state.h"
#include "board/tables.h"
#include "tests/board_copy.h"
#include "tests/test_support.h"

TEST(Attack, IsAttacked) {
  struct Case {
    const char* fen;
    const char* square;
    Side by;
    int attacked;
  };
  const Case cases[] = {
      {"7k/8/8/8/4P3/8/8/K7 w - - 0 1", "d5", WHITE, 1},
      {"7k/8/8/8/4P3/8/8/K7 w - - 0 1", "f5", WHITE, 1},
      {"7k/8/8/8/4P3/8/8/K7 w - - 0 1", "e5", WHITE, 0},
      {"7k/8/8/8/4P3/8/8/K7 w - - 0 1", "d3", WHITE, 0},  // not backwards
      {"7k/8/8/4p3/8/8/8/K7 w - - 0 1", "d4", BLACK, 1},
      {"7k/8/8/4p3/8/8/8/K7 w - - 0 1", "f4", BLACK, 1},
      {"7k/8/8/4p3/8/8/8/K7 w - - 0 1", "e4", BLACK, 0},
      {"7k/8/8/4p3/8/8/8/K7 w - - 0 1", "d6", BLACK, 0},
      {"7k/8/8/7p/8/8/8/K7 w - - 0 1", "a5", BLACK, 0},  // no wrap round the edge
      {"7k/8/8/8/8/8/8/R6K w - - 0 1", "a8", WHITE, 1},
      {"7k/8/8/8/p7/8/8/R6K w - - 0 1", "a4", WHITE, 1},
      {"7k/8/8/8/p7/8/8/R6K w - - 0 1", "a5", WHITE, 0},
      {"7k/8/8/8/P7/8/8/R6K w - - 0 1", "a5", WHITE, 0},  // blocked by its own side too
      {"k7/8/8/8/8/8/4PPP1/6NK w - - 0 1", "f3", WHITE, 1},
      {"k7/8/8/8/8/8/4PPP1/6NK w - - 0 1", "h3", WHITE, 1},
      {"k7/8/8/8/8/8/4PPP1/6NK w - - 0 1", "e2", WHITE, 1},
      {"k7/8/8/8/8/8/4PPP1/6NK w - - 0 1", "g3", WHITE, 1},  // by the f2 pawn, not the knight
      {"k7/8/8/8/8/8/8/2B4K w - - 0 1", "h6", WHITE, 1},
      {"k7/8/8/8/8/8/8/2B4K w - - 0 1", "c2", WHITE, 0},
      {"k7/8/8/8/5p2/8/8/2B4K w - - 0 1", "h6", WHITE, 0},
      {"k7/8/8/8/5p2/8/8/2B4K w - - 0 1", "f4", WHITE, 1},
      {"k7/8/8/8/8/8/8/3Q3K w - - 0 1", "h5", WHITE, 1},
      {"k7/8/8/8/8/8/8/3Q3K w - - 0 1", "d8", WHITE, 1},
      {"k7/8/8/8/8/8/8/3Q3K w - - 0 1", "e3", WHITE, 0},
      {"k7/8/8/8/8/8/8/4K3 w - - 0 1", "e2", WHITE, 1},
      {"k7/8/8/8/8/8/8/4K3 w - - 0 1", "e3", WHITE, 0},
      {"k7/8/8/8/8/8/8/4K3 w - - 0 1", "e1", WHITE, 0},  // its own square
      {"7k/8/8/8/8/8/8/R3K3 w - - 0 1", "a1", WHITE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " " + c.square);
    fresh_engine();
    load_fen(c.fen);
    EXPECT_EQ(is_attacked(position, square_at(c.square), c.by), c.attacked);
  }
}

TEST(Attack, SquareDistance) {
  fresh_engine();
  EXPECT_EQ(square_distance(square_at("a1"), square_at("h8")), 7);
  EXPECT_EQ(square_distance(square_at("e1"), square_at("g1")), 2);
  EXPECT_EQ(square_distance(square_at("d4"), square_at("d4")), 0);
  EXPECT_EQ(square_distance(square_at("h1"), square_at("a2")), 7);
  EXPECT_EQ(square_distance(square_at("b7"), square_at("c5")), 2);
}

TEST(Attack, PieceAttacksAndLinesThroughASquare) {
  struct Case {
    const char* fen;
    const char* a;  // piece_attacks: the piece's square; attacked_through: the square
    const char* b;  // piece_attacks: the target; attacked_through: the square left
    Side by;        // attacked_through only
    int pieces, through;
  };
  const Case cases[] = {
      // A pawn attacks forward diagonally only, by its own side's direction.
      {"7k/8/8/8/4P3/8/8/K7 w - - 0 1", "e4", "d5", WHITE, 1, 0},
      {"7k/8/8/8/4P3/8/8/K7 w - - 0 1", "e4", "d3", WHITE, 0, 0},
      {"7k/8/8/4p3/8/8/8/K7 w - - 0 1", "e5", "f4", BLACK, 1, 0},
      {"7k/8/8/4p3/8/8/8/K7 w - - 0 1", "e5", "f6", BLACK, 0, 0},
      // A rook along an open file, not through a piece; a knight over pieces.
      {"7k/8/8/8/8/8/8/R6K w - - 0 1", "a1", "a8", WHITE, 1, 0},
      {"7k/8/8/8/p7/8/8/R6K w - - 0 1", "a1", "a8", WHITE, 0, 0},
      {"k7/8/8/8/8/8/4PPP1/6NK w - - 0 1", "g1", "f3", WHITE, 1, 0},
      {"k7/8/8/8/8/8/8/4K3 w - - 0 1", "e1", "f2", WHITE, 1, 0},
      {"k7/8/8/8/8/8/8/4K3 w - - 0 1", "e1", "e3", WHITE, 0, 0},
      // Lines from the king on e1 through a square: a rook on e8 behind e4,
      // a bishop on a5 behind c3, but not a bishop along a file.
      {"4r2k/8/8/8/8/8/8/4K3 w - - 0 1", "e1", "e4", BLACK, 0, 1},
      {"7k/8/8/b7/8/8/8/4K3 w - - 0 1", "e1", "c3", BLACK, 0, 1},
      {"4b2k/8/8/8/8/8/8/4K3 w - - 0 1", "e1", "e4", BLACK, 0, 0},
      {"4r2k/8/4n3/8/8/8/8/4K3 w - - 0 1", "e1", "e4", BLACK, 0, 0},  // blocked beyond
      {"4r2k/8/8/8/8/8/8/4K3 w - - 0 1", "e1", "e4", WHITE, 0, 0},  // the other side's rook
      {"4q2k/8/8/8/8/8/8/4K3 w - - 0 1", "e1", "f3", BLACK, 0, 0},  // no line to f3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " " + c.a + " " + c.b);
    fresh_engine();
    load_fen(c.fen);
    EXPECT_EQ(piece_attacks(position, square_at(c.a), square_at(c.b)), c.pieces);
    EXPECT_EQ(attacked_through(position, square_at(c.a), c.by, square_at(c.b)), c.through);
  }
}

// After a move of one piece the only new attacks are the moved piece's and
// those along lines through the square it left: the shortened tests the
// search uses must agree with the full test wherever that holds, and so
// must the tests of both kings worked out before the move is made.
// Checked after every move of a two-ply walk.
static int check_shortened_tests(Side side, int ply, int plies_left) {
  const Side other = opponent_of[side];
  int checked = 0;
  generate_moves(position, ply, side);
  for (int i = ply_start[ply]; i < ply_start[ply + 1]; ++i) {
    const MoveEntry e = move_list[i];
    if ((e.flags & (MF_CASTLE | MF_EN_PASSANT)) || position.piece_at[e.to] == KING) continue;
    const bool own_before = is_attacked(position, position.piece_squares[side][0], other) != 0;
    const bool other_before = is_attacked(position, position.piece_squares[other][0], side) != 0;
    const Square king_to = e.from == position.piece_squares[side][0] ? e.to : position.piece_squares[side][0];
    const int predicted = is_attacked_after(position, king_to, other, e.from, e.to);
    const int predicted_through = attacked_through_after(position, king_to, other, e.from, e.to);
    const PieceKind arriving = (e.flags & MF_PROMOTE) ? promotion_of(e) : position.piece_at[e.from];
    const int predicted_check = checks_after(position, side, e.from, e.to, arriving, position.piece_squares[other][0]);
    UndoInfo undo;
    play_move(position, side, e, undo);
    const Square own_king = position.piece_squares[side][0];
    const Square other_king = position.piece_squares[other][0];
    SCOPED_TRACE(square_name(e.from) + square_name(e.to));
    // Worked out before the move, the test agrees with the one made after it.
    EXPECT_EQ(predicted, is_attacked(position, own_king, other));
    if (!own_before && own_king != e.to) {
      EXPECT_EQ(attacked_through(position, own_king, other, e.from), is_attacked(position, own_king, other));
      EXPECT_EQ(predicted_through, is_attacked(position, own_king, other));
      ++checked;
    }
    if (!other_before) {
      const int shortened =
          piece_attacks(position, e.to, other_king) || attacked_through(position, other_king, side, e.from);
      EXPECT_EQ(shortened, is_attacked(position, other_king, side));
      EXPECT_EQ(predicted_check, is_attacked(position, other_king, side));
      ++checked;
    }
    if (plies_left > 1) checked += check_shortened_tests(other, ply + 1, plies_left - 1);
    take_back_move(position, side, e, undo);
  }
  return checked;
}

TEST(Attack, ShortenedTestsAgreeWithTheFullTestAfterEveryMove) {
  struct Walk {
    const char* fen;
    int least;  // tests the walk makes at the least
  };
  const Walk walks[] = {
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 100},
      {"r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2QK2R w KQ - 0 10", 100},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 100},
      {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 100},
      {"4k3/8/8/3q4/8/8/3R4/3K4 b - - 0 1", 100},
      // In check: from a knight and a rook at once, from a bishop, from a pawn.
      {"4k3/8/8/8/8/3n4/3PP3/r3K2R w - - 0 1", 40},
      {"4k3/8/8/8/1b6/8/5P2/2N1K3 w - - 0 1", 40},
      {"4k3/8/8/8/8/8/3p1P2/R3K3 w - - 0 1", 40},
      // Checks uncovered by the knight, a pinned knight, promotions with and without check.
      {"3qk3/8/8/8/4N3/8/2B5/4R1K1 w - - 0 1", 40},
      {"4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", 40},
      {"3r2k1/4P3/8/8/8/8/8/4K3 w - - 0 1", 20},
  };
  for (const Walk& w : walks)
    walk_from(w.fen, [&w](Side side) { EXPECT_GT(check_shortened_tests(side, 2, 2), w.least); });
}

