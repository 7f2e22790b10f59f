// The evaluation treats both colours alike: a position and its colour
// mirror (ranks reversed, colours swapped, the other side to move) score
// the same for their sides to move, piece by piece.
//
// Terms that differ between the two sides of one position (the 10 for the
// side scored, the passed-pawn rule for the side to move, the drawish and
// bare-king corrections, which look at the side scored first) all follow
// the side to move, and the mirror swaps it too. The tables are symmetric
// under reversing the ranks: Black reads the pawn-advance table turned by
// half a turn, which equals the mirror because every rank of it is
// symmetric; the king-file companions are not symmetric left to right, but
// reversing ranks keeps the files.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "board/state.h"
#include "board/tables.h"
#include "eval/analysis.h"
#include "eval/bareking.h"
#include "eval/evaluate.h"
#include "tests/eval_helpers.h"

namespace {

std::string mirror_fen(const std::string& fen) {
  std::string placement, side, castling, ep;
  std::size_t p = 0;
  auto field = [&]() {
    while (p < fen.size() && fen[p] == ' ') ++p;
    std::string f;
    while (p < fen.size() && fen[p] != ' ') f += fen[p++];
    return f;
  };
  placement = field();
  side = field();
  castling = field();
  ep = field();

  std::string ranks[8];
  int r = 0;
  for (char c : placement) {
    if (c == '/') {
      ++r;
      continue;
    }
    const unsigned char u = static_cast<unsigned char>(c);
    ranks[r] += std::isalpha(u) ? static_cast<char>(std::isupper(u) ? std::tolower(u) : std::toupper(u)) : c;
  }
  std::string out;
  for (int i = 7; i >= 0; --i) {
    out += ranks[i];
    if (i) out += '/';
  }

  std::string rights;
  for (char c : std::string("KQkq")) {
    const char source = static_cast<char>(std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c) : std::toupper(c));
    if (castling.find(source) != std::string::npos) rights += c;
  }
  if (rights.empty()) rights.push_back('-');
  if (ep.size() == 2) {
    ep[1] = static_cast<char>('1' + '8' - ep[1]);
  } else {
    ep.clear();
    ep.push_back('-');
  }
  out += side == "w" ? " b " : " w ";
  out += rights;
  out += ' ';
  out += ep;
  return out;
}

TEST(Mirror, FenHelper) {
  EXPECT_EQ(mirror_fen("4k3/8/8/8/8/8/4P3/4K3 w K -"), "4k3/4p3/8/8/8/8/8/4K3 b k -");
  EXPECT_EQ(mirror_fen("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQq d6"), "r3k2r/8/8/8/3Pp3/8/8/R3K2R b Qkq d3");
}

struct Snapshot {
  int16_t score_to_move, score_other;
  int16_t square_score[64];
  int16_t en_prise[2];
  int16_t pawn_white[64], pawn_black[64], knight[2][64], bishop[2][64], king[2][64], zone[2][64];
  int16_t bare_king;
};

Snapshot evaluate(const std::string& fen, bool white_castled, bool black_castled) {
  Snapshot s{};
  fresh_engine();
  load_fen(fen.c_str());
  position.castled[WHITE] = white_castled;
  position.castled[BLACK] = black_castled;
  prepare_evaluation(position, eval_context, phase_weights);
  const Side to_move = position.side_to_move;
  for (int sq = 0; sq < 64; ++sq) position.square_score[sq] = 0;
  clear_en_prise();
  static_score(position, eval_context, phase_weights, eval_work, to_move, s.score_to_move);
  copy_table64(s.square_score, position.square_score);
  s.en_prise[WHITE] = eval_work.en_prise_count[WHITE];
  s.en_prise[BLACK] = eval_work.en_prise_count[BLACK];
  s.score_other = static_cast<int16_t>(total_for(opponent_of[to_move]));
  copy_table64(s.pawn_white, eval_context.pawn_table_white);
  copy_table64(s.pawn_black, eval_context.pawn_table_black);
  for (int c = 0; c < 2; ++c) {
    copy_table64(s.knight[c], eval_context.knight_table[c]);
    copy_table64(s.bishop[c], eval_context.bishop_table[c]);
    copy_table64(s.king[c], eval_context.king_table[c]);
    copy_table64(s.zone[c], eval_context.king_zone_bonus[c]);
  }
  s.bare_king = 0;
  if (position.material[WHITE] == 1200 || position.material[BLACK] == 1200) {
    bare_king_score(position, phase_weights, to_move);
    s.bare_king = eval_work.node_score;
  }
  return s;
}

struct MirrorCase {
  const char* fen;
  bool white_castled = false;
  bool black_castled = false;
};

TEST(Mirror, ColourMirroredPositionsScoreAlike) {
  const MirrorCase cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"},
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3"},
      {"r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq -"},
      {"r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ -", false, true},
      {"2kr3r/ppp2ppp/2n1bn2/2b1p3/4P1q1/2NP1N2/PPP1BPPP/R1BQ1RK1 w - -", true, true},
      {"r4rk1/1b2qppp/p2p1n2/1p1Pp3/4P3/1BN2Q2/PPP2PPP/R4RK1 b - -", true, true},
      {"3r2k1/5ppp/8/3n4/8/2B5/5PPP/3R2K1 w - -"},
      {"r3k2r/ppp2ppp/2n5/3qp3/1b1P4/2N2N2/PPP2PPP/R2QKB1R w KQkq -"},
      {"4k3/8/8/3p4/8/8/3P4/4K3 w - -"},
      {"8/5k2/8/1P6/8/8/6K1/8 b - -"},
      {"8/8/1k6/8/8/8/P7/4K3 w - -"},
      {"8/8/8/4k3/8/8/1P1P4/4K3 b - -"},
      {"8/8/8/8/8/2k5/8/KBN5 w - -"},
      {"8/8/8/8/8/5k2/8/4KB1N b - -"},
      {"7k/8/6K1/8/8/8/8/R7 w - -"},
      {"8/8/8/3k4/8/8/8/2K1NN2 b - -"},
      {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -"},
      {"4k3/8/8/8/8/8/8/4K2R w K -"},
      {"r3k3/1P6/8/8/8/8/8/4K3 w q -"},
      {"4k3/4r3/8/8/8/8/4Q3/4K3 w - -"},
      {"4k3/8/8/8/1b6/8/3N4/4K2R w K -"},
      {"rn2k2r/ppp1bppp/4b3/3qN3/3P4/8/PPP2PPP/R1BQKB1R b KQkq -"},
      {"r1b1k2r/ppppqppp/2n2n2/2b5/2B1P3/2NP1N2/PPP2PPP/R1BQK2R w KQkq -"},
      {"8/8/4k3/8/2PpP3/8/8/4K3 b - c3"},
      {"1k6/pp6/8/3Q4/8/8/6PP/6K1 b - -"},
      {"6k1/6p1/5p1p/8/2q5/8/5PPP/3Q2K1 w - -"},
      {"r5k1/5ppp/8/8/8/8/1r3PPP/R5K1 w - -"},
      {"2r3k1/pp3ppp/8/8/3B4/8/PP3PPP/6K1 b - -"},
  };
  for (const MirrorCase& c : cases) {
    const std::string fen = c.fen;
    const std::string twin = mirror_fen(fen);
    const Snapshot a = evaluate(fen, c.white_castled, c.black_castled);
    const Snapshot b = evaluate(twin, c.black_castled, c.white_castled);
    std::string both = fen;
    both += "  /  ";
    both += twin;
    SCOPED_TRACE(both);
    EXPECT_EQ(a.score_to_move, b.score_to_move);
    EXPECT_EQ(a.score_other, b.score_other);
    EXPECT_EQ(a.en_prise[WHITE], b.en_prise[BLACK]);
    EXPECT_EQ(a.en_prise[BLACK], b.en_prise[WHITE]);
    EXPECT_EQ(a.bare_king, b.bare_king);
    for (int sq = 0; sq < 64; ++sq) {
      const int m = sq ^ 56;
      EXPECT_EQ(a.square_score[sq], b.square_score[m]) << square_name(sq);
      EXPECT_EQ(a.pawn_white[sq], b.pawn_black[m]) << square_name(sq);
      EXPECT_EQ(a.pawn_black[sq], b.pawn_white[m]) << square_name(sq);
      for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(a.knight[s][sq], b.knight[1 - s][m]) << square_name(sq);
        EXPECT_EQ(a.bishop[s][sq], b.bishop[1 - s][m]) << square_name(sq);
        EXPECT_EQ(a.king[s][sq], b.king[1 - s][m]) << square_name(sq);
        EXPECT_EQ(a.zone[s][sq], b.zone[1 - s][m]) << square_name(sq);
      }
    }
  }
}

}  // namespace
