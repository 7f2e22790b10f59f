// Piece terms of the static evaluation: pins and discoveries on the rays,
// pieces en prise, and king safety.
#include <gtest/gtest.h>

#include "board/state.h"
#include "eval/analysis.h"
#include "eval/evaluate.h"
#include "tests/eval_helpers.h"

namespace {

int score_in(const char* fen, const char* square) {
  analyse(fen);
  return score_on(square, position.side_to_move);
}

// Full material (phase 0). The White rook on a4 looks along the fourth
// rank at a Black knight on d4 and, behind it, g4.
const char* const PIN_ON_QUEEN = "r1b1kbnr/pppp1pp1/8/7p/R2n2q1/1P6/1PPPPPPP/1NBQKBNR w Kkq -";
// The queen back home and a Black rook on g4, defended by the h5 pawn: a
// piece no dearer than the rook and defended pins nothing.
const char* const ROOK_DEFENDED = "r1bqkbn1/pppp1pp1/8/7p/R2n2r1/1P6/1PPPPPPP/1NBQKBNR w Kq -";
// The same rook undefended (the pawn on h6 instead).
const char* const ROOK_UNDEFENDED = "r1bqkbn1/pppp1pp1/7p/8/R2n2r1/1P6/1PPPPPPP/1NBQKBNR w Kq -";

TEST(Rays, PinsOfEnemyPieces) {
  analyse(PIN_ON_QUEEN);
  ASSERT_EQ(phase_weights.game_phase, 0);
  const int pin = score_in(PIN_ON_QUEEN, "a4");
  EXPECT_EQ(pin - score_in(ROOK_DEFENDED, "a4"), 10);
  EXPECT_EQ(score_in(ROOK_UNDEFENDED, "a4") - score_in(ROOK_DEFENDED, "a4"), 10);
}

TEST(Rays, APinnedPieceThatCannotBeHeldCountsForTheEnemy) {
  // The pinned knight is defended by the queen behind it and attacked only
  // by the rook: nothing is counted.
  analyse(PIN_ON_QUEEN);
  clear_en_prise();
  set_scoring_context(position, eval_work, WHITE);
  const int with_b3 =
      piece_score(position, eval_context, phase_weights, eval_work, static_cast<Square>(sqr("a4")), WHITE);
  EXPECT_EQ(eval_work.en_prise_count[BLACK], 0);
  // With the White pawn on c3 attacking it as well, the pin raises Black's
  // en-prise count; the rook's own score is the same.
  analyse("r1b1kbnr/pppp1pp1/8/7p/R2n2q1/2P5/1PPPPPPP/1NBQKBNR w Kkq -");
  clear_en_prise();
  set_scoring_context(position, eval_work, WHITE);
  EXPECT_EQ(piece_score(position, eval_context, phase_weights, eval_work, static_cast<Square>(sqr("a4")), WHITE),
            with_b3);
  EXPECT_EQ(eval_work.en_prise_count[BLACK], 1);
  EXPECT_EQ(eval_work.en_prise_count[WHITE], 0);
}

TEST(Rays, DiscoveryBehindAnOwnPiece) {
  // A White knight on d4 between the rook and the Black queen, against the
  // defended Black rook on g4 behind the knight.
  const char* discovery = "rnb1kbnr/pppp1pp1/8/7p/R2N2q1/1P6/1PPPPPPP/2BQKBNR w Kkq -";
  const char* none = "rnbqkbn1/pppp1pp1/8/7p/R2N2r1/1P6/1PPPPPPP/2BQKBNR w Kq -";
  EXPECT_EQ(score_in(discovery, "a4") - score_in(none, "a4"), 8);
}

TEST(Rays, BishopPinsOnlyDearerOrUndefendedPieces) {
  // A White bishop on b2 looks along the long diagonal at a Black knight on
  // d4 and behind it a Black rook on f6 (dearer than the bishop), or a
  // Black bishop there, defended by the g7 pawn (no pin).
  const char* rook_behind = "4k3/6p1/5r2/8/3n4/8/1B6/4K3 w - -";
  const char* bishop_behind = "4k3/6p1/5b2/8/3n4/8/1B6/4K3 w - -";
  // Material differs (rook against bishop): compare the bishop's score
  // without its phase-dependent table entry, which is the same otherwise.
  analyse(rook_behind);
  const int with_pin = score_on("b2", WHITE) - eval_context.bishop_table[WHITE][sqr("b2")];
  analyse(bishop_behind);
  const int without = score_on("b2", WHITE) - eval_context.bishop_table[WHITE][sqr("b2")];
  EXPECT_EQ(with_pin - without, 10);
}

struct EnPriseCase {
  const char* what;
  const char* attacked;
  const char* quiet;  // the attacker moved where it does not attack the piece
  const char* square;
  int change;
  int en_prise;  // the piece's side count after scoring it
};

TEST(EnPrise, AttackedPiecesByCheapestAttacker) {
  const EnPriseCase cases[] = {
      // A rook defended by a pawn and attacked by a rook only: -6.
      // With a queen joining the attack it is en prise: -8 (with an escape,
      // the capture of the rook on e8).
      {"rook attacked by rook and queen", "4r1k1/7q/8/8/4R3/3P4/8/4K3 w - -",
       "4r1k1/q7/8/8/4R3/3P4/8/4K3 w - -", "e4", -2, 1},
      // Defended by a pawn and attacked only by a queen: nothing.
      {"rook attacked by a queen only", "6k1/7q/8/8/4R3/3P4/8/4K3 w - -",
       "6k1/q7/8/8/4R3/3P4/8/4K3 w - -", "e4", 0, 0},
      // Undefended: en prise, with an escape.
      {"undefended rook", "6k1/7q/8/8/4R3/8/8/4K3 w - -", "6k1/q7/8/8/4R3/8/8/4K3 w - -", "e4",
       -8, 1},
      // A knight on e4 attacked by the d5 pawn (with the pawn on d6, not):
      // attacked by something cheaper, en prise, c3 is free to go to.
      {"knight attacked by a pawn", "rnbqkbnr/ppp1pppp/8/3p4/4N3/8/PPPPPPPP/R1BQKBNR w KQkq -",
       "rnbqkbnr/ppp1pppp/3p4/8/4N3/8/PPPPPPPP/R1BQKBNR w KQkq -", "e4", -8, 1},
      // A pawn attacked by a pawn and defended by a pawn is left alone
      // (a piece attacked by one of its own class would take -6).
      {"pawn held by a pawn", "rnbqkbnr/pppp1ppp/8/4p3/3P4/2P5/PP2PPPP/RNBQKBNR w KQkq -",
       "rnbqkbnr/pppp1ppp/4p3/8/3P4/2P5/PP2PPPP/RNBQKBNR w KQkq -", "d4", 0, 0},
  };
  for (const EnPriseCase& c : cases) {
    const int quiet = score_in(c.quiet, c.square);
    const int attacked = score_in(c.attacked, c.square);
    EXPECT_EQ(attacked - quiet, c.change) << c.what;
    EXPECT_EQ(eval_work.en_prise_count[WHITE], c.en_prise) << c.what;
  }
}

TEST(EnPrise, NoEscapeCountsTwice) {
  // The knight on a3 is attacked by the b4 pawn. Its squares: b1 and c2
  // hold own pieces, c4 is guarded by the b5 and d5 pawns, and b5 holds a
  // pawn defended by c6: no escape.
  const char* trapped = "rnbqkbnr/4pppp/2p5/1p1p4/1p6/N7/PPPPPPPP/RNBQKB1R w KQkq -";
  // Without the c6 pawn the b5 pawn is undefended: taking it is an escape.
  const char* escape = "rnbqkbnr/4pppp/8/1p1p4/1p6/N7/PPPPPPPP/RNBQKB1R w KQkq -";
  const int trapped_score = score_in(trapped, "a3");
  EXPECT_EQ(eval_work.en_prise_count[WHITE], 2);
  EXPECT_EQ(score_in(escape, "a3"), trapped_score);
  EXPECT_EQ(eval_work.en_prise_count[WHITE], 1);
}

TEST(EnPrise, AKingInCheckIsEnPriseWithoutLookingForEscapes) {
  analyse("4r1k1/8/8/8/8/8/8/4K3 w - -");
  const int in_check = score_on("e1", WHITE);
  EXPECT_EQ(eval_work.en_prise_count[WHITE], 1);
  // The same king with the rook's attack on e1 taken off the map.
  eval_work.attack_map[BLACK][sqr("e1")] = 0;
  EXPECT_EQ(in_check - score_on("e1", WHITE), -8);
  EXPECT_EQ(eval_work.en_prise_count[WHITE], 0);
}

TEST(EnPrise, SecondCountCostsTheSideTwelve) {
  // One White knight en prise (with an escape) and nothing else en prise.
  analyse("rnbqkbnr/ppp1pppp/8/3p4/4N3/8/PPPPPPPP/R1BQKBNR w KQkq -");
  const int alone = total_for(WHITE);
  EXPECT_EQ(eval_work.en_prise_count[WHITE], 1);
  EXPECT_EQ(eval_work.en_prise_count[BLACK], 0);
  // The counts are not cleared by the evaluation: one left over from an
  // earlier call makes this one the second, for either side scored.
  int16_t v = 0;
  clear_en_prise();
  eval_work.en_prise_count[WHITE] = 1;
  static_score(position, eval_context, phase_weights, eval_work, WHITE, v);
  EXPECT_EQ(v - alone, -12);
  const int black_alone = total_for(BLACK);
  clear_en_prise();
  eval_work.en_prise_count[WHITE] = 1;
  static_score(position, eval_context, phase_weights, eval_work, BLACK, v);
  EXPECT_EQ(v - black_alone, 12);
  // A leftover count for Black, which has nothing en prise, stays at 1.
  clear_en_prise();
  eval_work.en_prise_count[BLACK] = 1;
  static_score(position, eval_context, phase_weights, eval_work, WHITE, v);
  EXPECT_EQ(v, alone);
}

// Phase 0, Black's minor pieces developed, White castled short with f2,
// g2, h2; Black's pieces boxed in on the queenside.
const char* const KING_BASE = "kqrr4/bbnn4/pppp4/8/8/8/PPPP1PPP/RNBQR1K1 w - -";

int danger(const char* fen) {
  analyse(fen);
  set_scoring_context(position, eval_work, WHITE);
  int16_t v = 0;
  king_danger(position, phase_weights, eval_work, static_cast<Square>(sqr("g1")), v);
  return v;
}

TEST(KingSafety, Terms) {
  analyse(KING_BASE);
  ASSERT_EQ(phase_weights.game_phase, 0);
  ASSERT_EQ(phase_weights.w_king_safety, 16);
  ASSERT_EQ(eval_context.minors_developed[BLACK], 1);
  EXPECT_EQ(danger(KING_BASE), 0);
  // No pawn next to the king: -16.
  EXPECT_EQ(danger("kqrr4/bbnn4/pppp4/8/8/5PPP/PPPP4/RNBQR1K1 w - -"), -16);
  // The Black queen on h4 hits f2 and h2, each held by the king: 3 each;
  // more than one square next to the king is attacked beyond its defence:
  // another 16.
  EXPECT_EQ(danger("k1rr4/bbnn4/pppp4/8/7q/8/PPPP1PPP/RNBQR1K1 w - -"), -3 - 3 - 16);
  // The queen on g3 hits f2, g2 and h2 (3 each) ...
  const int queen_alone = danger("k1rr4/bbnn4/pppp4/8/8/6q1/PPPP1PPP/RNBQR1K1 w - -");
  EXPECT_EQ(queen_alone, -3 - 3 - 3 - 16);
  // ... and a rook from h8 joins on h2: that square is now threatened
  // (king_attack_penalty[1] = -8 instead of the 3), and the queen with
  // help on a square only the king defends costs 4 * 16.
  const int queen_and_rook = danger("k1r4r/bbnn4/pppp4/8/8/6q1/PPPP1PPP/RNBQR1K1 w - -");
  EXPECT_EQ(queen_and_rook - queen_alone, -8 + 3 - 64);
}

TEST(KingSafety, CalledOnlyWhileItMatters) {
  // At phase 0 the king's danger counts once the enemy has developed.
  const char* fen = "k1r4r/bbnn4/pppp4/8/8/6q1/PPPP1PPP/RNBQR1K1 w - -";
  const int expected = danger(fen);
  analyse(fen);
  const int developed = score_on("g1", WHITE);
  eval_context.minors_developed[BLACK] = 0;
  const int undeveloped = score_on("g1", WHITE);
  EXPECT_EQ(developed - undeveloped, expected);

  // At phase 8 the weight is 0 and the danger is not looked at, though it
  // would still take 3 for each of f2 and h2 here.
  const char* near = "k7/p7/8/8/7q/8/5PPP/RN4K1 w - -";
  const char* far = "k7/p7/8/8/q7/8/5PPP/RN4K1 w - -";
  analyse(near);
  ASSERT_EQ(phase_weights.game_phase, 8);
  EXPECT_EQ(danger(near), -6);
  EXPECT_EQ(score_in(near, "g1"), score_in(far, "g1"));
}

}  // namespace
