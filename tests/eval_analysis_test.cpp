// The analysis of the root position: attack words, phases and weights, and
// the per-square tables, each term seen as the change between two
// positions that differ in one thing.
#include <gtest/gtest.h>

#include <string>

#include "board/state.h"
#include "board/tables.h"
#include "eval/analysis.h"
#include "tests/eval_helpers.h"

namespace {

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

TEST(AttackWords, CountAndKindsOfAttackersOnTheInitialPosition) {
  analyse(START);
  const uint16_t* w = eval_work.attack_map[WHITE];
  // Pawns b2 and d2 and the knight b1.
  EXPECT_EQ(w[sqr("c3")], 0x4000 | 0x2800 | 3);
  // King, queen, bishop f1 and knight g1.
  EXPECT_EQ(w[sqr("e2")], 0x0100 | 0x0200 | 0x1800 | 0x2800 | 4);
  // The rook reaches the knight next to it and stops there; it does not
  // reach a3 past its own pawn (pawn b2 and knight b1 do).
  EXPECT_EQ(w[sqr("b1")], 0x0400 | 1);
  EXPECT_EQ(w[sqr("a3")], 0x4000 | 0x2800 | 2);
  EXPECT_EQ(w[sqr("c2")], 0x0200 | 1);
  EXPECT_EQ(w[sqr("a1")], 0);
  EXPECT_EQ(w[sqr("a4")], 0);
  // Black's map mirrors White's.
  for (int sq = 0; sq < 64; ++sq) EXPECT_EQ(eval_work.attack_map[BLACK][sq], w[sq ^ 56]) << sq;
}

TEST(AttackWords, MaskedWordRanksByCheapestClass) {
  // One pawn beats every piece combination; one minor beats rooks, queen
  // and king together; knight and bishop are the same class.
  const uint16_t pawn = 0x4000 | 1;
  const uint16_t all_pieces = 0x2800 | 0x1800 | 0x0400 | 0x0200 | 0x0100 | 6;
  const uint16_t knight = 0x2800 | 1, bishop = 0x1800 | 1;
  const uint16_t heavy = 0x0400 | 0x0200 | 0x0100 | 5;
  EXPECT_GT(attacker_rank(pawn), attacker_rank(all_pieces));
  EXPECT_GT(attacker_rank(knight), attacker_rank(heavy));
  EXPECT_EQ(attacker_rank(knight), attacker_rank(bishop));
  // A second attacker of the same class ranks higher.
  EXPECT_GT(attacker_rank(0x2800 | 0x1800 | 2), attacker_rank(knight));
  EXPECT_TRUE(has_pawn_attacker(attacker_rank(pawn | 0x0400 | 1)));
  EXPECT_FALSE(has_pawn_attacker(attacker_rank(all_pieces)));
  EXPECT_EQ(attacker_count(all_pieces), 6);
  // On the board: b3 is reached by the knight d2 and the bishop a2, the
  // minor bit with a count of 2 and nothing above it.
  analyse("4k3/8/8/8/8/8/B2N4/4K3 w - -");
  EXPECT_EQ(eval_work.attack_map[WHITE][sqr("b3")], 0x2800 | 0x1800 | 2);
  EXPECT_EQ(attacker_rank(eval_work.attack_map[WHITE][sqr("b3")]), 0x0802);
  EXPECT_EQ(attacker_count(eval_work.attack_map[WHITE][sqr("b3")]), 2);
  EXPECT_EQ(attacker_kinds(eval_work.attack_map[WHITE][sqr("b3")]), 0x38u);
  EXPECT_EQ(eval_work.attack_map[WHITE][sqr("e3")], 0);
}

struct PhaseCase {
  const char* white;
  const char* black;
  int piece_sum;
  int game_phase;
  int endgame_phase;
};

TEST(Phases, AtTheThresholds) {
  // Neighbouring rows differ by a knight turned into a bishop (5 more).
  const PhaseCase cases[] = {
      {"QQQ", "qqq", 6600, 0, 0},
      {"QRBB", "qbbn", 4520, 4, 0},
      {"QRBB", "qbbb", 4525, 3, 0},
      {"QQN", "qn", 4000, 5, 0},
      {"QQN", "qb", 4005, 4, 0},
      {"QNN", "qnn", 3600, 5, 0},
      {"QNN", "nn", 2500, 7, 5},
      {"QNN", "nb", 2505, 7, 4},
      {"RNN", "nn", 1950, 8, 7},
      {"NN", "nn", 1400, 10, 10},
      {"NN", "nb", 1405, 9, 9},
      {"", "", 0, 10, 10},
  };
  for (const PhaseCase& c : cases) {
    const std::string fen = fen_with_pieces(c.white, c.black);
    analyse(fen.c_str());
    EXPECT_EQ(phase_weights.piece_material[WHITE] + phase_weights.piece_material[BLACK],
              c.piece_sum)
        << fen;
    EXPECT_EQ(phase_weights.game_phase, c.game_phase) << fen;
    EXPECT_EQ(phase_weights.endgame_phase, c.endgame_phase) << fen;
  }
}

struct WeightCase {
  int phase;
  int king_safety, file_open, file_half, king_moved, zone_ray, castled, knight_near;
};

TEST(Weights, FollowThePhaseWithDivisionTowardZero) {
  // Material sums giving each phase.
  const char* white_for_phase[] = {"QQQ", "", "", "QRBB", "QRBB", "QQN", "", "QNN", "RNN", "NN", ""};
  const char* black_for_phase[] = {"qqq", "", "", "qbbb", "qbbn", "qn", "", "nn", "nn", "nb", ""};
  const WeightCase cases[] = {
      // (3p - 30) / 2 and its half: -15 / 2 is -7 and -7 / 2 is -3.
      {0, 16, -15, -7, -40, 5, 10, 0},
      {3, 10, -10, -5, -10, 3, 7, 1},
      {4, 8, -9, -4, -8, 3, 6, 2},
      {5, 6, -7, -3, -6, 2, 5, 2},
      {7, 2, -4, -2, -5, 1, 3, 3},
      {8, 0, -3, -1, -4, 1, 2, 3},
      {9, 0, -1, 0, -4, 0, 1, 3},
      {10, 0, 0, 0, -3, 0, 0, 4},
  };
  for (const WeightCase& c : cases) {
    const std::string fen = fen_with_pieces(white_for_phase[c.phase], black_for_phase[c.phase]);
    analyse(fen.c_str());
    ASSERT_EQ(phase_weights.game_phase, c.phase) << fen;
    EXPECT_EQ(phase_weights.w_king_safety, c.king_safety) << c.phase;
    EXPECT_EQ(phase_weights.w_king_file_open, c.file_open) << c.phase;
    EXPECT_EQ(phase_weights.w_king_file_half, c.file_half) << c.phase;
    EXPECT_EQ(phase_weights.w_king_moved, c.king_moved) << c.phase;
    EXPECT_EQ(phase_weights.w_king_zone_ray, c.zone_ray) << c.phase;
    EXPECT_EQ(phase_weights.w_castled, c.castled) << c.phase;
    EXPECT_EQ(phase_weights.w_knight_near_enemy, c.knight_near) << c.phase;
  }
}

TEST(Weights, RecomputedOnlyWhenTheMaterialChanges) {
  analyse(START);
  ASSERT_EQ(phase_weights.game_phase, 0);
  // Same material: the stored weights stand even if they were spoiled.
  phase_weights.w_pin = 99;
  set_phase_weights(position, phase_weights);
  EXPECT_EQ(phase_weights.w_pin, 99);
  // A different material count brings them back.
  position.material[WHITE] = static_cast<int16_t>(position.material[WHITE] - 1100);
  set_phase_weights(position, phase_weights);
  EXPECT_EQ(phase_weights.w_pin, 10);
  EXPECT_EQ(phase_weights.material_at_weights[WHITE], position.material[WHITE]);
}

TEST(KingTables, OpeningAndPawnEnding) {
  analyse(START);
  EXPECT_EQ(phase_weights.game_phase, 0);
  EXPECT_EQ(phase_weights.endgame_phase, 0);
  EXPECT_EQ(phase_weights.w_king_safety, 16);
  for (int sq = 0; sq < 64; ++sq) {
    EXPECT_EQ(eval_context.king_table[WHITE][sq], king_early_table[sq]) << sq;
    EXPECT_EQ(eval_context.king_table[BLACK][sq], king_early_table[sq]) << sq;
  }
  // Kings only: the late table unchanged.
  analyse("7k/8/8/8/8/8/8/K7 w - -");
  EXPECT_EQ(phase_weights.game_phase, 10);
  EXPECT_EQ(phase_weights.endgame_phase, 10);
  EXPECT_EQ(phase_weights.w_king_safety, 0);
  for (int sq = 0; sq < 64; ++sq)
    EXPECT_EQ(eval_context.king_table[WHITE][sq], king_late_table[sq]) << sq;
  // Halfway the two tables are blended: phase 5 at the e1 corner square
  // (-10 * 5 + 12 * 5) / 10 = 1, at a4 (-16 * 5 + 12 * 5) / 10 = -2.
  analyse(fen_with_pieces("QQN", "qn").c_str());
  ASSERT_EQ(phase_weights.game_phase, 5);
  EXPECT_EQ(eval_context.king_table[WHITE][sqr("e1")], 1);
  EXPECT_EQ(eval_context.king_table[BLACK][sqr("a4")], -2);
}

TEST(KingTables, DistanceToPawnTargets) {
  // Kings only, then one White pawn on e4: it is free (nothing on its file
  // ahead, no Black pawn guarding it), so the distance to its target e6
  // counts five times, at endgame phase 10.
  analyse("7k/8/8/8/8/8/8/K7 w - -");
  int16_t bare[64];
  copy_table64(bare, eval_context.king_table[WHITE]);
  analyse("7k/8/8/8/4P3/8/8/K7 w - -");
  EXPECT_EQ(eval_context.king_table[WHITE][sqr("e1")] - bare[sqr("e1")], -25);
  EXPECT_EQ(eval_context.king_table[BLACK][sqr("e1")] - bare[sqr("e1")], -25);
  EXPECT_EQ(eval_context.king_table[WHITE][sqr("e6")] - bare[sqr("e6")], 0);
  EXPECT_EQ(eval_context.king_table[WHITE][sqr("a8")] - bare[sqr("a8")], -30);

  // A Black pawn in front: neither pawn is free. White's targets e6, Black's
  // e4 (two squares ahead of e6): from e1 that is 5 + 3.
  analyse("7k/8/4p3/8/4P3/8/8/K7 w - -");
  EXPECT_EQ(eval_context.king_table[WHITE][sqr("e1")] - bare[sqr("e1")], -8);

  // From the seventh rank the target is the promotion square, the same as
  // from the sixth; from the fifth it is e7.
  analyse("7k/4P3/8/8/8/8/8/K7 w - -");
  EXPECT_EQ(eval_context.king_table[WHITE][sqr("e1")] - bare[sqr("e1")], -35);
  analyse("7k/8/4P3/8/8/8/8/K7 w - -");
  EXPECT_EQ(eval_context.king_table[WHITE][sqr("e1")] - bare[sqr("e1")], -35);
  analyse("7k/8/8/4P3/8/8/8/K7 w - -");
  EXPECT_EQ(eval_context.king_table[WHITE][sqr("e1")] - bare[sqr("e1")], -30);

  // With a queen each the endgame phase is 6 (game phase 8): the term is
  // scaled by the endgame phase, 6 * 25 / 10.
  analyse("1q5k/8/8/8/8/8/8/KQ6 w - -");
  ASSERT_EQ(phase_weights.game_phase, 8);
  ASSERT_EQ(phase_weights.endgame_phase, 6);
  copy_table64(bare, eval_context.king_table[WHITE]);
  analyse("1q5k/8/8/8/4P3/8/8/KQ6 w - -");
  EXPECT_EQ(eval_context.king_table[WHITE][sqr("e1")] - bare[sqr("e1")], -15);
}

// pawn_table_white / pawn_table_black of position `a` minus those of `b`.
struct PawnTableDiff {
  int16_t white[64], black[64];
};

PawnTableDiff pawn_table_change(const char* a, const char* b) {
  PawnTableDiff d;
  analyse(b);
  int16_t wb[64], bb[64];
  copy_table64(wb, eval_context.pawn_table_white);
  copy_table64(bb, eval_context.pawn_table_black);
  analyse(a);
  for (int sq = 0; sq < 64; ++sq) {
    d.white[sq] = static_cast<int16_t>(eval_context.pawn_table_white[sq] - wb[sq]);
    d.black[sq] = static_cast<int16_t>(eval_context.pawn_table_black[sq] - bb[sq]);
  }
  return d;
}

TEST(PawnTables, ShieldOfAHomeKingAndOfAMovedKing) {
  // The home king with its castling rights shields the wing files a, b, g
  // and h of ranks 1 to 3 with half the weight (5 at phase 0); a king that
  // has moved shields the squares within two steps, off the d- and e-files,
  // with the full 10.
  const char* moved = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1RK1 w kq -";
  analyse(START);
  EXPECT_EQ(eval_context.pawn_table_white[sqr("g2")], 4 + 5);
  EXPECT_EQ(eval_context.pawn_table_white[sqr("f2")], 4);
  EXPECT_EQ(eval_context.pawn_table_white[sqr("e2")], 0);
  EXPECT_EQ(eval_context.pawn_table_white[sqr("a3")], 6 + 5);
  EXPECT_EQ(eval_context.pawn_table_white[sqr("a4")], 6);

  const PawnTableDiff d = pawn_table_change(moved, START);
  EXPECT_EQ(d.white[sqr("g2")], 5);
  EXPECT_EQ(d.white[sqr("f2")], 10);
  EXPECT_EQ(d.white[sqr("f3")], 10);
  EXPECT_EQ(d.white[sqr("h3")], 5);
  EXPECT_EQ(d.white[sqr("a2")], -5);
  EXPECT_EQ(d.white[sqr("e2")], 0);
  EXPECT_EQ(d.white[sqr("e3")], 0);
  EXPECT_EQ(d.white[sqr("g4")], 0);
  // Black's king did not move in either position.
  for (int sq = 0; sq < 64; ++sq) EXPECT_EQ(d.black[sq], 0) << sq;

  // Having castled counts like having moved: a king on c1 shields b2 and a3
  // but never d2.
  fresh_engine();
  load_fen("rnbqkbnr/pppppppp/8/8/8/2NQB3/PPPPPPPP/2KR1BNR w kq -");
  position.castled[WHITE] = 1;
  prepare_evaluation(position, eval_context, phase_weights);
  EXPECT_EQ(eval_context.pawn_table_white[sqr("b2")], 4 + 10);
  EXPECT_EQ(eval_context.pawn_table_white[sqr("a3")], 6 + 10);
  EXPECT_EQ(eval_context.pawn_table_white[sqr("d2")], 0);
  EXPECT_EQ(eval_context.pawn_table_white[sqr("h2")], 4);

  // Black the same way round: the king on g8 shields g7 with 10.
  const PawnTableDiff b =
      pawn_table_change("rnbq1rk1/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ -", START);
  EXPECT_EQ(b.black[sqr("g7")], 5);
  EXPECT_EQ(b.black[sqr("f6")], 10);
  EXPECT_EQ(b.black[sqr("a7")], -5);
}

TEST(PawnTables, StormOnTheWingOfTheEnemyKing) {
  // White castled short, Black's king on b8 (opposite wings) against the
  // same position with Black's king on e8.
  const char* opposite = "1k1r1bnr/pppqpppp/2n1b3/3p4/3P4/2N1BN2/PPPQPPPP/R4RK1 w - -";
  const char* same = "3rkbnr/pppqpppp/2n1b3/3p4/3P4/2N1BN2/PPPQPPPP/R4RK1 w - -";
  analyse(opposite);
  ASSERT_EQ(phase_weights.game_phase, 0);
  EXPECT_EQ(eval_context.kings_opposite, 1);
  const PawnTableDiff d = pawn_table_change(opposite, same);
  // White pawns on files a to c: 3 per rank of advance, -18 on the second
  // rank up to -3 on the seventh.
  EXPECT_EQ(d.white[sqr("a2")], -18);
  EXPECT_EQ(d.white[sqr("b4")], -12);
  EXPECT_EQ(d.white[sqr("c7")], -3);
  EXPECT_EQ(d.white[sqr("d4")], 0);
  EXPECT_EQ(d.white[sqr("h4")], 0);
  // Black pawns on files f to h, far from both Black king squares.
  EXPECT_EQ(d.black[sqr("g5")], -12);
  EXPECT_EQ(d.black[sqr("h3")], -6);
  EXPECT_EQ(d.black[sqr("f2")], -3);
  EXPECT_EQ(d.black[sqr("e4")], 0);

  // The flag sticks for the rest of the game once set.
  load_fen(same);
  prepare_evaluation(position, eval_context, phase_weights);
  EXPECT_EQ(eval_context.kings_opposite, 1);

  // Kings on opposite wings in an ending (phase 5 or more) do not set it.
  analyse("1k6/p7/8/8/8/8/7P/6K1 w - -");
  EXPECT_EQ(eval_context.kings_opposite, 0);
}

TEST(PieceTables, OutpostsOutOfReachOfEnemyPawns) {
  // Black without c-, d- and e-pawns: nothing can ever attack d5 with a
  // pawn, so it is an outpost for White (3 at phase 0, knight and bishop).
  // A Black pawn on c7 guards d6, and d5 is no outpost any more.
  const char* open = "rnbqkbnr/pp3ppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
  const char* guarded = "rnbqkbnr/ppp2ppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
  analyse(guarded);
  const int knight_guarded = eval_context.knight_table[WHITE][sqr("d5")];
  const int bishop_guarded = eval_context.bishop_table[WHITE][sqr("d5")];
  const int e5_guarded = eval_context.knight_table[WHITE][sqr("e5")];
  analyse(open);
  EXPECT_EQ(eval_context.knight_table[WHITE][sqr("d5")] - knight_guarded, 3);
  EXPECT_EQ(eval_context.bishop_table[WHITE][sqr("d5")] - bishop_guarded, 3);
  // f7 guards e6 in both.
  EXPECT_EQ(eval_context.knight_table[WHITE][sqr("e5")] - e5_guarded, 0);

  // Black's outposts face White's pawns the same way.
  analyse("rnbqkbnr/pppppppp/8/8/8/8/PPP2PPP/RNBQKBNR b KQkq -");
  const int black_guarded = eval_context.knight_table[BLACK][sqr("d4")];
  analyse("rnbqkbnr/pppppppp/8/8/8/8/PP3PPP/RNBQKBNR b KQkq -");
  EXPECT_EQ(eval_context.knight_table[BLACK][sqr("d4")] - black_guarded, 3);
}

TEST(PieceTables, BishopAndKnightPairs) {
  analyse(START);
  int16_t bishops_two[2][64], knights_two[64];
  copy_table64(bishops_two[WHITE], eval_context.bishop_table[WHITE]);
  copy_table64(bishops_two[BLACK], eval_context.bishop_table[BLACK]);
  copy_table64(knights_two, eval_context.knight_table[WHITE]);

  // One White bishop (phase still 0): 8 less on every square.
  analyse("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RN1QKBNR w KQkq -");
  ASSERT_EQ(phase_weights.game_phase, 0);
  for (int sq = 0; sq < 64; ++sq) {
    EXPECT_EQ(bishops_two[WHITE][sq] - eval_context.bishop_table[WHITE][sq], 8) << sq;
    EXPECT_EQ(bishops_two[BLACK][sq] - eval_context.bishop_table[BLACK][sq], 0) << sq;
  }
  // Three bishops get no pair bonus either (a pawn made room for the third).
  analyse("rnbqkbnr/pppppppp/8/8/8/3B4/PPP1PPPP/RNBQKBNR w KQkq -");
  for (int sq = 0; sq < 64; ++sq)
    EXPECT_EQ(bishops_two[WHITE][sq] - eval_context.bishop_table[WHITE][sq], 8) << sq;
  // One knight: 5 less.
  analyse("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/R1BQKBNR w KQkq -");
  for (int sq = 0; sq < 64; ++sq)
    EXPECT_EQ(knights_two[sq] - eval_context.knight_table[WHITE][sq], 5) << sq;
}

TEST(PieceTables, KnightsDrawnToEnemyPiecesOnceThePhaseRises) {
  // Phase 10 (a lone Black knight): weight (10 + 2) / 3 = 4 per enemy
  // piece within two steps. The knight moved from g7 to within reach of d4.
  analyse("7k/6n1/8/8/8/8/8/K7 w - -");
  const int far = eval_context.knight_table[WHITE][sqr("d4")];
  analyse("7k/8/8/4n3/8/8/8/K7 w - -");
  ASSERT_EQ(phase_weights.w_knight_near_enemy, 4);
  EXPECT_EQ(eval_context.knight_table[WHITE][sqr("d4")] - far, 4);
}

TEST(StickyFlags, DevelopmentLooksAtTheKindOnly) {
  // All White minor pieces are off their squares, but a Black bishop
  // stands on c1: White does not count as developed.
  analyse("rn1qkbnr/pppppppp/8/8/8/2NBBN2/PPPPPPPP/R1bQK2R w - -");
  EXPECT_EQ(eval_context.minors_developed[WHITE], 0);
  EXPECT_EQ(eval_context.minors_developed[BLACK], 0);
  analyse("rnbqkbnr/pppppppp/8/8/8/2NBBN2/PPPPPPPP/R2QK2R w - -");
  EXPECT_EQ(eval_context.minors_developed[WHITE], 1);
  // Once set it stays for the game, even with the pieces back home.
  load_fen(START);
  prepare_evaluation(position, eval_context, phase_weights);
  EXPECT_EQ(eval_context.minors_developed[WHITE], 1);
  // A new game clears it.
  analyse(START);
  EXPECT_EQ(eval_context.minors_developed[WHITE], 0);
}

TEST(StickyFlags, BishopColourFollowsTheLastBishop) {
  analyse("7k/8/8/8/8/8/8/K1B5 w - -");  // c1: dark
  EXPECT_EQ(eval_context.bishop_colour, 0);
  analyse("7k/8/8/8/8/8/8/K4B2 w - -");  // f1: light
  EXPECT_EQ(eval_context.bishop_colour, 7);
  // Without a bishop the last value stays.
  load_fen("7k/8/8/8/8/8/8/K7 w - -");
  prepare_evaluation(position, eval_context, phase_weights);
  EXPECT_EQ(eval_context.bishop_colour, 7);
}

TEST(KingZone, SquaresNextToTheEnemyKing) {
  analyse(START);
  // w_king_zone_ray is 5 at phase 0.
  EXPECT_EQ(eval_context.king_zone_bonus[WHITE][sqr("d7")], 5);
  EXPECT_EQ(eval_context.king_zone_bonus[WHITE][sqr("e8")], 0);
  EXPECT_EQ(eval_context.king_zone_bonus[WHITE][sqr("e6")], 0);
  EXPECT_EQ(eval_context.king_zone_bonus[BLACK][sqr("f2")], 5);
  EXPECT_EQ(eval_context.king_zone_bonus[BLACK][sqr("d7")], 0);
}

}  // namespace
