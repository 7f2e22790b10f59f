// The square-attack test and the king distance.
#include <gtest/gtest.h>

#include <string>

#include "board/attack.h"
#include "board/state.h"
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
    EXPECT_EQ(is_attacked(square_at(c.square), c.by), c.attacked);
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
