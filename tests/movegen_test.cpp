// Move generation: order, flags and ordering scores of both generators, and
// the conditions of castling.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/ordering.h"
#include "board/state.h"
#include "board/tables.h"
#include "search/tt.h"
#include "tests/board_copy.h"
#include "tests/test_support.h"

namespace {


std::string text(const MoveEntry& e) { return square_name(e.from) + square_name(e.to); }

// The squares, and the letter of a knight, bishop or rook promotion.
std::string kind_text(const MoveEntry& e) {
  const PieceKind k = promotion_of(e);
  return text(e) + (k == KNIGHT ? "n" : k == BISHOP ? "b" : k == ROOK ? "r" : "");
}

std::vector<MoveEntry> full_list(Side side, int ply = 1) {
  if (ply == 1) ply_start[1] = 0;
  generate_moves(position, ply, side);
  return {move_list + ply_start[ply], move_list + ply_start[ply + 1]};
}

std::vector<MoveEntry> capture_list(Side side) {
  ply_start[1] = 0;
  generate_captures(position, 1, side, opponent_of[side]);
  return {move_list + ply_start[1], move_list + ply_start[2]};
}

const MoveEntry* find(const std::vector<MoveEntry>& list, const std::string& move) {
  for (const MoveEntry& e : list)
    if (text(e) == move) return &e;
  return nullptr;
}

void setup(const char* fen) {
  fresh_engine();
  load_fen(fen);
  clear_ordering_tables();
}

}  // namespace

TEST(MoveGeneration, InitialPositionOrderAndScores) {
  setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  const char* expected[20] = {"h2h3", "h2h4", "g2g3", "g2g4", "f2f3", "f2f4", "e2e3",
                              "e2e4", "d2d3", "d2d4", "c2c3", "c2c4", "b2b3", "b2b4",
                              "a2a3", "a2a4", "g1f3", "g1h3", "b1a3", "b1c3"};
  const auto list = full_list(WHITE);
  ASSERT_EQ(list.size(), 20u);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(text(list[i]), expected[i]) << i;
    EXPECT_EQ(list[i].score, -20000) << expected[i];
    EXPECT_EQ(list[i].flags, 0) << expected[i];
  }
}

// Each case: a position, one generated move, its flags and its score.
TEST(MoveGeneration, FlagsAndBonuses) {
  struct Case {
    const char* fen;
    const char* move;
    uint16_t flags;
    int score;
  };
  const Case cases[] = {
      // a push to the seventh rank, to the last rank, and a capture onto it
      {"3rk3/8/4P3/8/8/8/8/4K3 w - - 0 1", "e6e7", MF_PAWN_SEVENTH, -20000 + 600},
      {"3r4/4P1k1/8/8/8/8/8/4K3 w - - 0 1", "e7e8", MF_PROMOTE, -20000 + 800},
      {"3r4/4P1k1/8/8/8/8/8/4K3 w - - 0 1", "e7d8", MF_CAPTURE | MF_PROMOTE, -20000 + 550 - 1 + 800},
      {"4k3/8/8/8/8/8/p7/1N2K3 b - - 0 1", "a2b1", MF_CAPTURE | MF_PROMOTE, -20000 + 350 - 1 + 800},
      {"4k3/8/8/8/8/8/p7/1N2K3 b - - 0 1", "a2a1", MF_PROMOTE, -20000 + 800},
      {"4k3/8/8/8/8/3p4/8/4K3 b - - 0 1", "d3d2", MF_PAWN_SEVENTH, -20000 + 600},
      // knight and rook on the same queen: the cheaper mover first
      {"4k3/8/8/3q4/8/2N5/8/3RK3 w - - 0 1", "c3d5", MF_CAPTURE, -20000 + 1100 - 2},
      {"4k3/8/8/3q4/8/2N5/8/3RK3 w - - 0 1", "d1d5", MF_CAPTURE, -20000 + 1100 - 4},
      // en passant: its own flag, scored like a quiet move
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", MF_EN_PASSANT, -20000},
      {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "d4e3", MF_EN_PASSANT, -20000},
      {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "d4d3", 0, -20000},
      // castling comes with its flag and no bonus
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", MF_CASTLE, -20000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " " + c.move);
    setup(c.fen);
    const auto list = full_list(player_side);
    const MoveEntry* e = find(list, c.move);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->flags, c.flags);
    EXPECT_EQ(e->score, c.score);
  }
}

// Each promotion square gives four moves: the queen's where the pawn's moves
// are, with the pawn's bonuses, and after every other move the knight's,
// rook's and bishop's, below every other score.
TEST(MoveGeneration, FourMovesPerPromotionSquare) {
  setup("3r4/4P1k1/8/8/8/8/8/4K3 w - - 0 1");
  const auto list = full_list(WHITE);
  struct Expected {
    const char* move;
    uint16_t flags;
    int score;
  };
  const uint16_t N = 1 << 8, B = 2 << 8, R = 3 << 8;
  const Expected expected[] = {
      {"e7e8", MF_PROMOTE, -20000 + 800},
      {"e7d8", MF_PROMOTE | MF_CAPTURE, -20000 + 800 + 550 - 1},
      {"e1f1", 0, -20000}, {"e1e2", 0, -20000}, {"e1d1", 0, -20000},
      {"e1d2", 0, -20000}, {"e1f2", 0, -20000},
      {"e7e8n", MF_PROMOTE | N, -20001},
      {"e7e8r", MF_PROMOTE | R, -20002},
      {"e7e8b", MF_PROMOTE | B, -20003},
      {"e7d8n", MF_PROMOTE | MF_CAPTURE | N, -20001},
      {"e7d8r", MF_PROMOTE | MF_CAPTURE | R, -20002},
      {"e7d8b", MF_PROMOTE | MF_CAPTURE | B, -20003},
  };
  ASSERT_EQ(list.size(), std::size(expected));
  for (std::size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(expected[i].move);
    EXPECT_EQ(kind_text(list[i]), expected[i].move);
    EXPECT_EQ(list[i].flags, expected[i].flags);
    EXPECT_EQ(list[i].score, expected[i].score);
  }
  // The capture search promotes to a queen only.
  const auto captures = capture_list(WHITE);
  ASSERT_EQ(captures.size(), 2u);
  EXPECT_EQ(kind_text(captures[0]), "e7d8");
  EXPECT_EQ(kind_text(captures[1]), "e7e8");
}

// An under-promotion named by the hash move or a killer takes its queen
// promotion's place with its own bonus.
TEST(MoveGeneration, NamedUnderPromotionTakesItsQueensPlace) {
  setup("3r4/4P1k1/8/8/8/8/8/4K3 w - - 0 1");
  const int ply = 3;
  ply_start[ply] = 100;
  ordering.killer1[ply] = pack_move(square_at("e7"), square_at("e8"));  // the queen's
  ordering.hash_move = pack_move(square_at("e7"), square_at("e8"), promotion_code(KNIGHT));
  ordering.killer2[ply] = pack_move(square_at("e7"), square_at("d8"), promotion_code(ROOK));
  generate_moves(position, ply, WHITE);
  const std::vector<MoveEntry> list(move_list + ply_start[ply], move_list + ply_start[ply + 1]);
  auto score_of = [&list](const char* move) {
    for (const MoveEntry& e : list)
      if (kind_text(e) == move) return static_cast<int>(e.score);
    ADD_FAILURE() << "no move " << move;
    return 0;
  };
  EXPECT_EQ(score_of("e7e8"), -20000 + 800 + 60);
  EXPECT_EQ(score_of("e7e8n"), -20000 + 800 + 2000);
  EXPECT_EQ(score_of("e7e8r"), -20002);
  EXPECT_EQ(score_of("e7d8r"), -20000 + 800 + 550 - 1 + 50);
  EXPECT_EQ(score_of("e7d8n"), -20001);
  ordering.hash_move = 0;
}

TEST(MoveGeneration, DoubleStepMakesEnPassantCaptureAvailable) {
  setup("4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1");
  auto white = full_list(WHITE);
  const MoveEntry* push = find(white, "e2e4");
  ASSERT_NE(push, nullptr);
  const MoveEntry e = *push;
  UndoInfo undo;
  play_move(position, WHITE, e, undo);
  EXPECT_EQ(position.ep_square, square_at("e3"));
  const auto black = full_list(BLACK, 2);
  const MoveEntry* ep = find(black, "d4e3");
  ASSERT_NE(ep, nullptr);
  EXPECT_EQ(ep->flags, MF_EN_PASSANT);
  // The captures-only list has no en passant.
  ply_start[2] = ply_start[1];
  generate_captures(position, 2, BLACK, WHITE);
  EXPECT_EQ(ply_start[3], ply_start[2]);
  take_back_move(position, WHITE, e, undo);
}

TEST(MoveGeneration, OwnDoubleStepTargetIsNoCapture) {
  // A target left by the mover's own double step (the side to move did not
  // change in between) gives its pawns no en-passant capture.
  setup("4k3/8/8/8/4P3/8/3P1P2/4K3 w - - 0 1");
  position.ep_square = square_at("e3");
  const auto list = full_list(WHITE);
  EXPECT_EQ(find(list, "d2e3"), nullptr);
  EXPECT_EQ(find(list, "f2e3"), nullptr);
}

TEST(MoveGeneration, BonusesFromHashMoveKillersHistoryAndLastTo) {
  setup("4k3/8/8/3q4/8/2N5/8/3RK3 w - - 0 1");
  const int ply = 3;
  ply_start[ply] = 100;
  ordering.hash_move = pack_move(square_at("c3"), square_at("a4"));
  ordering.killer1[ply] = pack_move(square_at("c3"), square_at("b5"));
  ordering.killer2[ply] = pack_move(square_at("c3"), square_at("e4"));
  ordering.killer3[ply] = pack_move(square_at("c3"), square_at("b1"));
  ordering.killer1[ply - 2] = pack_move(square_at("c3"), square_at("a2"));
  ordering.history[square_at("d1") * 64 + square_at("d2")] = 7;
  // Black's table: not read for White.
  ordering.history[4096 + square_at("d1") * 64 + square_at("d3")] = 9;
  position.last_to = square_at("d5");
  generate_moves(position, ply, WHITE);
  const std::vector<MoveEntry> list(move_list + ply_start[ply], move_list + ply_start[ply + 1]);
  EXPECT_EQ(find(list, "c3a4")->score, -20000 + 2000);
  EXPECT_EQ(find(list, "c3b5")->score, -20000 + 60);
  EXPECT_EQ(find(list, "c3e4")->score, -20000 + 50);
  EXPECT_EQ(find(list, "c3b1")->score, -20000 + 40);
  EXPECT_EQ(find(list, "c3a2")->score, -20000 + 30);
  EXPECT_EQ(find(list, "d1d2")->score, -20000 + 7);
  EXPECT_EQ(find(list, "d1d3")->score, -20000);
  EXPECT_EQ(find(list, "c3d5")->score, -20000 + 500 + 1100 - 2);
  // Without a hash move the hint of the ply takes its place; the killer of
  // two plies up counts only from ply 3 on.
  ordering.hash_move = 0;
  ordering.pv_hint[2] = pack_move(square_at("c3"), square_at("e2"));
  ordering.killer1[0] = ordering.killer1[1];
  ply_start[2] = 100;
  generate_moves(position, 2, WHITE);
  const std::vector<MoveEntry> at2(move_list + ply_start[2], move_list + ply_start[3]);
  EXPECT_EQ(find(at2, "c3e2")->score, -20000 + 2000);
  EXPECT_EQ(find(at2, "c3a2")->score, -20000);
  EXPECT_EQ(find(at2, "c3a4")->score, -20000);
}

TEST(MoveGeneration, CapturesOnlyList) {
  setup("1n2k3/2P5/3p4/1q5b/8/2N5/3n2p1/4K2R w - - 0 1");
  position.square_score[square_at("b5")] = 12;
  const auto list = capture_list(WHITE);
  // Captures and the push to the last rank only, king first, then the list
  // in square order; no bonuses.
  const char* order[] = {"e1d2", "h1h5", "c3b5", "c7b8", "c7c8"};
  ASSERT_EQ(list.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(text(list[i]), order[i]);
  EXPECT_EQ(list[0].score, 350 - 6);
  EXPECT_EQ(list[1].score, 355 - 4);
  EXPECT_EQ(list[2].score, 12 + 1100 - 2);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list[i].flags, MF_CAPTURE);
  for (int i = 3; i < 5; ++i) {
    EXPECT_EQ(list[i].flags, MF_CAPTURE | MF_PROMOTE);
    EXPECT_EQ(list[i].score, 1100);
  }
}

// Castling: the board conditions, the attacked squares, and the counts of
// king and corner moves.
TEST(MoveGeneration, CastlingConditions) {
  struct Case {
    const char* fen;
    bool king_side, queen_side;
  };
  const Case cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, true},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", true, true},
      {"r3k2r/8/8/8/8/8/8/R3K2R w Qk - 0 1", false, true},        // right lost: rook moved
      {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", false, false},
      {"r3k2r/8/8/8/8/8/8/R3K1NR w KQkq - 0 1", false, true},     // g1 occupied
      {"r3k2r/8/8/8/8/8/8/R1N1K2R w KQkq - 0 1", true, false},    // c1 occupied
      {"r3k2r/8/8/8/8/8/8/RN2K2R w KQkq - 0 1", true, false},     // b1 occupied
      {"r3k2r/8/8/8/8/8/8/R2NK2R w KQkq - 0 1", true, false},     // d1 occupied
      {"r3k2r/8/8/8/8/8/4r3/R3K2R w KQkq - 0 1", false, false},   // king in check
      {"r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1", false, true},    // f1 attacked
      {"r3k2r/8/8/8/8/8/6r1/R3K2R w KQkq - 0 1", false, true},    // g1 attacked
      {"r3k2r/8/8/8/8/8/3r4/R3K2R w KQkq - 0 1", true, false},    // d1 attacked
      {"r3k2r/8/8/8/8/8/2r5/R3K2R w KQkq - 0 1", true, false},    // c1 attacked
      {"r3k2r/8/8/8/8/8/1r6/R3K2R w KQkq - 0 1", true, true},     // b1 attacked: no matter
      {"r3k2r/8/8/8/8/8/8/R3K2B w KQkq - 0 1", false, true},      // no rook on h1
      {"r3k2r/8/8/8/8/8/8/Q3K2R w KQkq - 0 1", true, false},      // a queen on a1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    setup(c.fen);
    const auto list = full_list(player_side);
    const std::string home = player_side == WHITE ? "e1" : "e8";
    const std::string rank = player_side == WHITE ? "1" : "8";
    const MoveEntry* k = find(list, home + "g" + rank);
    const MoveEntry* q = find(list, home + "c" + rank);
    EXPECT_EQ(k != nullptr, c.king_side);
    EXPECT_EQ(q != nullptr, c.queen_side);
    if (k) {
      EXPECT_TRUE(k->flags & MF_CASTLE);
    }
    if (q) {
      EXPECT_TRUE(q->flags & MF_CASTLE);
    }
    // Castling moves come last, king side first.
    if (k && q) {
      EXPECT_EQ(text(list[list.size() - 2]), home + "g" + rank);
      EXPECT_EQ(text(list.back()), home + "c" + rank);
    }
  }
}

TEST(MoveGeneration, KingOrRookThatMovedAwayAndBackNoLongerCastles) {
  auto castlings = [](Side side) {
    int n = 0;
    for (const MoveEntry& e : full_list(side)) n += (e.flags & MF_CASTLE) != 0;
    return n;
  };
  auto play = [](Side side, const char* move) {
    generate_moves(position, 2, side);
    for (int i = ply_start[2]; i < ply_start[3]; ++i)
      if (text(move_list[i]) == move) {
        const MoveEntry e = move_list[i];
        UndoInfo u;
        play_move(position, side, e, u);
        return;
      }
    FAIL() << move;
  };
  setup("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  ply_start[2] = 0;
  play(WHITE, "e1f1");
  play(BLACK, "h8h7");
  play(WHITE, "f1e1");
  play(BLACK, "h7h8");
  EXPECT_EQ(position.king_moves[WHITE], 2);
  EXPECT_EQ(castlings(WHITE), 0);
  EXPECT_EQ(position.corner_moves[3], 2);
  ASSERT_EQ(castlings(BLACK), 1);  // only o-o-o: the h8 rook has moved
  EXPECT_EQ(full_list(BLACK).back().to, square_at("c8"));
}

TEST(MoveGeneration, CaptureOnACornerCountsForThatCorner) {
  setup("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1");
  const auto list = full_list(BLACK);
  const MoveEntry rxh1 = *find(list, "h8h1");
  UndoInfo u;
  play_move(position, BLACK, rxh1, u);
  EXPECT_EQ(position.corner_moves[1], 1);
  EXPECT_EQ(position.corner_moves[3], 1);
  EXPECT_EQ(position.corner_moves[0], 0);
  take_back_move(position, BLACK, rxh1, u);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(position.corner_moves[c], 0) << c;
}

TEST(MoveGeneration, PawnOnItsLastRankStaysOnTheBoard) {
  fresh_engine();
  clear_ordering_tables();
  for (int s = 0; s < 64; ++s) {
    position.piece_at[s] = NO_PIECE;
    position.side_at[s] = NEUTRAL;
  }
  auto put = [](const char* at, int kind, int side) {
    position.piece_at[square_at(at)] = static_cast<int16_t>(kind);
    position.side_at[square_at(at)] = static_cast<int16_t>(side);
  };
  put("e1", KING, WHITE);
  put("h8", PAWN, WHITE);
  put("a8", KING, BLACK);
  put("h1", PAWN, BLACK);
  rebuild_board_state(position);
  position.king_moves[WHITE] = position.king_moves[BLACK] = 10;
  for (const MoveEntry& e : full_list(WHITE)) EXPECT_NE(e.from, square_at("h8")) << text(e);
  for (const MoveEntry& e : full_list(BLACK)) EXPECT_NE(e.from, square_at("h1")) << text(e);
  for (const MoveEntry& e : capture_list(WHITE)) EXPECT_NE(e.from, square_at("h8")) << text(e);
}

TEST(MoveGeneration, ListNearItsEndYieldsNoMoves) {
  setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  for (int start : {MOVE_LIST_SIZE - 10, MOVE_LIST_SIZE + 500, -3}) {
    SCOPED_TRACE(start);
    ply_start[4] = static_cast<int16_t>(start);
    generate_moves(position, 4, WHITE);
    EXPECT_EQ(ply_start[5], ply_start[4]);
    generate_captures(position, 4, WHITE, BLACK);
    EXPECT_EQ(ply_start[5], ply_start[4]);
  }
  ply_start[4] = MOVE_LIST_SIZE - MAX_MOVES_PER_POSITION;
  generate_moves(position, 4, WHITE);
  EXPECT_EQ(ply_start[5] - ply_start[4], 20);
}
