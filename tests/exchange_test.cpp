// The static exchange evaluation: what a move wins or loses on its target
// square once both sides have taken there with their cheapest pieces for
// as long as it pays them, sliders seen through the pieces that have gone.
#include <gtest/gtest.h>

#include "board/exchange.h"
#include "board/movegen.h"
#include "board/state.h"
#include "board/types.h"
#include "tests/test_support.h"

namespace {

constexpr int sq(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

// The generated entry of the move written as from, to and a promotion letter.
const MoveEntry* entry_of(Side side, const char* text) {
  generate_moves(position, 2, side);
  const int code = text[4] == 'n' ? 1 : text[4] == 'b' ? 2 : text[4] == 'r' ? 3 : 0;
  for (int i = ply_start[2]; i < ply_start[3]; ++i)
    if (pack_entry(move_list[i]) == pack_move(sq(text), sq(text + 2), code)) return &move_list[i];
  return nullptr;
}

}  // namespace

TEST(Exchange, GainOfTheWholeExchangeOnTheSquare) {
  const struct {
    const char* fen;
    const char* move;
    int gain;
  } cases[] = {
      // A free piece.
      {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5", 350},
      // A defended pawn costs the queen that takes it.
      {"4k3/2p5/3p4/8/8/8/3Q4/4K3 w - - 0 1", "d2d6", 100 - 1100},
      // A knight for a pawn.
      {"4k3/8/2p5/3p4/8/4N3/8/4K3 w - - 0 1", "e3d5", 100 - 350},
      // Doubled rooks: the one behind takes back through the first.
      {"3r3k/3r4/8/8/8/8/3R4/3RK3 w - - 0 1", "d2d7", 550},
      // Behind the taker, the queen's line opens for the other side's bishop:
      // the bishop takes back, and the queen is not worth giving for it.
      {"4k3/8/8/3p4/8/5B2/8/b2QK3 w - - 0 1", "f3d5", 100},
      // The knight takes the rook, the pawn takes the knight, the rook
      // behind takes the pawn.
      {"4k3/8/4p3/3r4/8/4N3/8/3RK3 w - - 0 1", "e3d5", 550 - 350 + 100},
      // A side stops once going on would lose: the pawn takes back, and
      // the rook behind does not give itself for a pawn defended twice.
      {"4k3/8/2p1p3/3r4/8/4N3/8/3RK3 w - - 0 1", "e3d5", 550 - 350},
      // En passant takes the pawn beside, not the empty square.
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 100},
      // A promotion gains the queen less the pawn; taken at once, it loses the pawn.
      {"4k3/8/8/8/8/8/p7/4K3 b - - 0 1", "a2a1", 1000},
      {"3rk3/2P5/8/8/8/8/8/4K3 w - - 0 1", "c7c8", -100},
      // A quiet move onto a square a pawn covers loses the piece.
      {"4k3/8/4p3/8/8/2N5/8/4K3 w - - 0 1", "c3d5", -350},
      // A king takes only what nothing defends: the queen stays on d7.
      {"3k4/3p4/8/8/8/8/3Q4/3RK3 w - - 0 1", "d2d7", 100},
      {"4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", "e1d2", 100},
  };
  for (const auto& c : cases) {
    fresh_engine();
    load_fen(c.fen);
    const MoveEntry* e = entry_of(side_on_move(position), c.move);
    ASSERT_NE(e, nullptr) << c.fen << " " << c.move;
    EXPECT_EQ(exchange_gain(position, *e), c.gain) << c.fen << " " << c.move;
    EXPECT_TRUE(exchange_at_least(position, *e, c.gain)) << c.fen << " " << c.move;
    EXPECT_FALSE(exchange_at_least(position, *e, c.gain + 1)) << c.fen << " " << c.move;
  }
}

// The threshold test answers most moves from the victim and the taker
// alone; it must agree with the whole exchange for every move, quiet moves,
// promotions, en passant and king moves among them.
TEST(Exchange, ThresholdAgreesWithTheWholeExchangeForEveryMove) {
  const char* fens[] = {
      "r1bqk2r/pp2nppp/2n1p3/2ppP3/3P4/P1PB1N2/2P2PPP/R1BQK2R w KQkq - 1 8",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "4k3/1P4p1/8/3pP3/8/2n5/p5P1/R3K2R w KQ d6 0 1",
      "3r2k1/1b3ppp/p3pn2/1pq5/4P3/1BN2Q2/PPP2PPP/3R2K1 b - - 0 1",
  };
  for (const char* fen : fens) {
    fresh_engine();
    load_fen(fen);
    const Side side = side_on_move(position);
    generate_moves(position, 2, side);
    for (int i = ply_start[2]; i < ply_start[3]; ++i) {
      const MoveEntry& e = move_list[i];
      const int gain = exchange_gain(position, e);
      for (int threshold = -1300; threshold <= 1300; threshold += 50)
        EXPECT_EQ(exchange_at_least(position, e, threshold), gain >= threshold)
            << fen << " move " << pack_entry(e) << " threshold " << threshold;
    }
  }
}
