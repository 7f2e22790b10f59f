// The evaluation and its attack maps against straightforward versions of
// them: the maps built by stepping 0x88 indices piece by piece, and the
// scorer as it stood before its walks and counters were reworked for
// speed. Compared at every node of walks of moves from several positions,
// for both sides, with the tables of the walk's root position.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "board/attack.h"
#include "board/lines.h"
#include "board/state.h"
#include "board/tables.h"
#include "eval/analysis.h"
#include "eval/evaluate.h"
#include "tests/test_support.h"

namespace {

// Each piece of `side` adds one to the count of every square it attacks and
// ORs its class into the word.
void reference_attacks(Side side, uint16_t map[64]) {
  for (int i = 0; i < 64; ++i) map[i] = 0;
  auto mark = [&](int u, int kind) {
    const int t = from_0x88[u];
    map[t] = static_cast<uint16_t>((map[t] + 1) | attack_bits[kind]);
  };
  for (int sq = 0; sq < 64; ++sq) {
    if (position.side_at[sq] != side) continue;
    const int kind = position.piece_at[sq];
    const int from = to_0x88[sq];
    int first = 0, last = 7;
    bool slides_on = true;
    switch (kind) {
      case PAWN:
        first = pawn_capture_first[side];
        last = first + 1;
        slides_on = false;
        break;
      case KNIGHT: first = 8, last = 15, slides_on = false; break;
      case KING: slides_on = false; break;
      case BISHOP: first = 4; break;
      case ROOK: last = 3; break;
      default: break;
    }
    for (int d = first; d <= last; ++d) {
      for (int u = from + direction_step[d]; (u & 0x88) == 0; u += direction_step[d]) {
        mark(u, kind);
        if (!slides_on || position.side_at[from_0x88[u]] != NEUTRAL) break;
      }
    }
  }
}

}  // namespace

namespace reference {

// The straightforward scorer reads the engine's context and weights.
const EvalContext& ctx = eval_context;
PhaseWeights& pw = phase_weights;

// The reference's own, below.
void king_danger(Square king_sq, int16_t& score);

namespace {

// Files whose pawns shelter a king standing on each file; a king on a wing
// also looks at the files towards the corner.
constexpr int8_t king_files[8][4] = {
    {0, 1, -1, -1}, {1, 0, -1, -1}, {2, 1, 0, -1}, {3, 2, -1, -1},
    {4, 5, -1, -1}, {5, 6, 7, -1},  {6, 7, -1, -1}, {7, 6, -1, -1}};

int clamp_index(int i, int last) { return i > last ? last : i; }

int manhattan(int a, int b) {
  return std::abs(file_of[a] - file_of[b]) + std::abs(rank_of[a] - rank_of[b]);
}

// The terms of each kind are inlined into the piece scorer, which runs
// for every piece of every evaluated node.
[[gnu::always_inline]] inline int pawn_terms(int sq, int enemy, Side side_to_move) {
  const bool white = eval_work.eval_side == WHITE;
  const int f = file_of[sq];
  const int rr = white ? rank_of[sq] : 7 - rank_of[sq];
  const int forward = white ? 8 : -8;
  // A pawn on its last rank (only the "debug" display puts one there) has
  // no stop square.
  const int stop = rr < 7 ? sq + forward : -1;
  const bool stop_occupied = stop >= 0 && position.side_at[stop] != NEUTRAL;

  int v = white ? ctx.pawn_table_white[sq] : ctx.pawn_table_black[sq];

  if (stop_occupied && (white ? (sq == 11 || sq == 12) : (sq == 51 || sq == 52)))
    v += pw.w_blocked_centre_pawn;

  const bool left = f > 0 && eval_work.own_pawns_on_file[f - 1] > 0;
  const bool right = f < 7 && eval_work.own_pawns_on_file[f + 1] > 0;
  if (!left && !right)
    v += isolated_penalty[f];
  else if (eval_work.own_pawns_on_file[f] > 1)
    v += pw.w_doubled_pawn;

  const int own_stop = stop >= 0 ? eval_work.own_map[stop] : 0;
  if (eval_work.own_map[sq] < 0x4000 && own_stop < 0x4000) {
    v += weak_pawn_penalty[clamp_index(enemy & 0xFF, 7)];
    if (eval_work.enemy_pawns_on_file[f] == 0) v += pw.w_weak_pawn_open_file;
    if (stop_occupied) v += pw.w_weak_pawn_blocked;
  }

  if (eval_work.enemy_pawns_on_file[f] != 0) return v;

  const bool pawn_to_move = side_to_move == eval_work.eval_side;
  const int q = pawn_to_move ? rr : rr - 1;
  const int defender = position.piece_squares[opponent_of[eval_work.eval_side]][0];
  const int defender_rr = white ? rank_of[defender] : 7 - rank_of[defender];
  const bool in_square = defender_rr >= q && square_distance(defender, sq) < 8 - q;
  bool contested = enemy != 0 && !pawn_to_move;
  if (stop >= 0)
    for (int t = stop; t >= 0 && t < 64; t += forward) {
      const uint16_t word = eval_work.enemy_map[t];
      if (word >= 0x4000) return v + passer_shadowed[rr] * pw.game_phase / 10;
      if (word > 0 || position.side_at[t] != NEUTRAL) contested = true;
    }
  if (in_square || contested) return v + passer_contested[rr] * pw.game_phase / 10;
  if (pw.piece_material[eval_work.eval_enemy] > 0) return v + passer_free[rr] * pw.game_phase / 10;
  return v + passer_unstoppable[rr];
}

// Bishop and rook rays: mobility, the king-zone bonus, and what stands
// behind the first piece met (a pin of an enemy piece, or an own piece
// that can uncover an attack).
[[gnu::always_inline]] inline int ray_terms(int sq, int kind, int v) {
  const int16_t* zone = ctx.king_zone_bonus[eval_work.eval_side];
  const int first = kind == BISHOP ? 4 : 0;
  int m = 0;
  for (int d = first; d < first + 4; ++d) {
    const SquareRun& line = move_tables.line[sq][d];
    int blocker = -1;
    for (int i = 0; i < line.count; ++i) {
      const int t = line.sq[i];
      v += zone[t];
      if (position.side_at[t] == NEUTRAL) {
        ++m;
        continue;
      }
      if (blocker < 0) {
        if (position.piece_at[t] == PAWN || position.piece_at[t] == KING) break;
        blocker = t;
        continue;
      }
      if (position.side_at[t] == eval_work.eval_enemy && (position.piece_at[t] > kind || eval_work.enemy_map[t] == 0)) {
        if (position.side_at[blocker] == eval_work.eval_enemy) {
          v += pw.w_pin;
          if (eval_work.enemy_map[blocker] == 0 || eval_work.own_map[blocker] > attack_bits[position.piece_at[blocker]] + 1)
            ++eval_work.en_prise_count[eval_work.eval_enemy];
        } else {
          v += pw.w_discovery;
        }
      }
      break;
    }
  }
  return v + (kind == BISHOP ? bishop_mobility[clamp_index(m, 13)] : rook_mobility[clamp_index(m, 13)]);
}

[[gnu::always_inline]] inline int rook_terms(int sq) {
  const int f = file_of[sq], r = rank_of[sq];
  int v = ray_terms(sq, ROOK, pw.w_rook_base);
  if (eval_work.own_pawns_on_file[f] == 0) v += pw.w_rook_half_open;
  if (eval_work.enemy_pawns_on_file[f] == 0) v += pw.w_rook_no_enemy_pawn;
  if (r == seventh_rank[eval_work.eval_side] && position.pawn_material[eval_work.eval_enemy] > 100) v += 10;
  if (pw.game_phase > 2) v += 14 - manhattan(sq, eval_work.enemy_king_square);
  return v;
}

int queen_terms(int sq) {
  int v = 0;
  if (pw.game_phase > 2) v = 14 - manhattan(sq, eval_work.enemy_king_square);
  if (square_distance(sq, eval_work.enemy_king_square) < 3) v += 12;
  return v;
}

[[gnu::always_inline]] inline int king_terms(int sq) {
  int16_t v = ctx.king_table[eval_work.eval_side][sq];
  if (pw.w_king_safety > 0 && (ctx.minors_developed[eval_work.eval_enemy] != 0 || pw.game_phase > 0))
    king_danger(sq, v);
  if (position.castled[eval_work.eval_side] != 0)
    v = static_cast<int16_t>(v + pw.w_castled);
  else if (position.king_moves[eval_work.eval_side] != 0)
    v = static_cast<int16_t>(v + pw.w_king_moved);
  for (int x : king_files[file_of[sq]]) {
    if (x < 0) break;
    if (eval_work.own_pawns_on_file[x] == 0) v = static_cast<int16_t>(v + pw.w_king_file_open);
    if (eval_work.enemy_pawns_on_file[x] == 0) v = static_cast<int16_t>(v + pw.w_king_file_half);
  }
  return v;
}

// Whether an attacked piece has somewhere to go: a square the enemy does
// not attack, or a capture of something at least as valuable.
bool has_escape(int sq, int kind) {
  switch (kind) {
    case BISHOP:
    case ROOK:
    case QUEEN: {
      const int first = kind == BISHOP ? 4 : 0;
      const int last = kind == ROOK ? 3 : 7;
      for (int d = first; d <= last; ++d) {
        const SquareRun& line = move_tables.line[sq][d];
        for (int i = 0; i < line.count; ++i) {
          const int t = line.sq[i];
          if (position.side_at[t] == eval_work.eval_side) break;
          if (eval_work.enemy_map[t] == 0) return true;
          if (position.piece_at[t] >= kind) return true;
          if (position.side_at[t] != NEUTRAL) break;
        }
      }
      return false;
    }
    case KNIGHT: {
      const SquareRun& jumps = move_tables.knight[sq];
      for (int i = 0; i < jumps.count; ++i) {
        const int t = jumps.sq[i];
        if (position.side_at[t] == eval_work.eval_side) continue;
        if (eval_work.enemy_map[t] == 0 || position.piece_at[t] >= KNIGHT) return true;
      }
      return false;
    }
    case PAWN: {
      const bool white = eval_work.eval_side == WHITE;
      const int r = rank_of[sq];
      if (white ? r < 7 : r > 0) {
        const int stop = white ? sq + 8 : sq - 8;
        if (position.side_at[stop] == NEUTRAL && eval_work.own_map[stop] >= eval_work.enemy_map[stop]) return true;
      }
      const SquareRun& captures = move_tables.pawn_capture[eval_work.eval_side][sq];
      for (int i = 0; i < captures.count; ++i)
        if (position.side_at[captures.sq[i]] == eval_work.eval_enemy) return true;
      return false;
    }
    default:
      return false;
  }
}

// The body of piece_score, inlined into the evaluation's loop over the
// pieces.
[[gnu::always_inline]] inline int16_t score_piece(Square sq, Side side_to_move) {
  const int kind = position.piece_at[sq];
  // Masked, the words rank the attackers by their cheapest class.
  const int own = eval_work.own_map[sq] & 0x4FFF;
  const int enemy = eval_work.enemy_map[sq] & 0x4FFF;
  int v = 0;
  switch (kind) {
    case PAWN: v = pawn_terms(sq, enemy, side_to_move); break;
    case KNIGHT: v = ctx.knight_table[eval_work.eval_side][sq]; break;
    case BISHOP: v = ray_terms(sq, BISHOP, ctx.bishop_table[eval_work.eval_side][sq]); break;
    case ROOK: v = rook_terms(sq); break;
    case QUEEN: v = queen_terms(sq); break;
    case KING: v = king_terms(sq); break;
    default: break;
  }

  if (enemy == 0) return static_cast<int16_t>(v);
  const int own_class = attack_bits[kind] & 0x4FFF;
  if (own == 0 || enemy > own_class + 1) {
    v += pw.w_en_prise;
    ++eval_work.en_prise_count[eval_work.eval_side];
    if (kind != KING && !has_escape(sq, kind)) ++eval_work.en_prise_count[eval_work.eval_side];
    return static_cast<int16_t>(v);
  }
  if (kind == PAWN && enemy <= own) return static_cast<int16_t>(v);
  if (own >= 0x4000 && enemy < own_class) return static_cast<int16_t>(v);
  return static_cast<int16_t>(v + pw.w_attacked);
}

}  // namespace

void set_scoring_context(Side s) {
  eval_work.eval_side = s;
  eval_work.eval_enemy = opponent_of[s];
  eval_work.enemy_king_square = position.piece_squares[eval_work.eval_enemy][0];
  eval_work.own_map = eval_work.attack_map[s];
  eval_work.enemy_map = eval_work.attack_map[eval_work.eval_enemy];
  eval_work.own_pawns_on_file = position.pawns_on_file[s];
  eval_work.enemy_pawns_on_file = position.pawns_on_file[eval_work.eval_enemy];
}

int16_t piece_score(Square sq, Side side_to_move) { return score_piece(sq, side_to_move); }

void king_danger(Square king_sq, int16_t& score) {
  const int w = pw.w_king_safety;
  const uint16_t* e = eval_work.enemy_map;
  const uint16_t* o = eval_work.own_map;
  int s = score;
  int threatened = 0;
  // A square on the king's lines or a knight's jump away that an enemy
  // slider or knight reaches: threatening when the king's side does not
  // cover it or the enemy has more than one piece on it, else a small loss.
  auto weigh = [&](int t, uint16_t bits) {
    if ((e[t] & bits) == 0 || position.side_at[t] == eval_work.eval_enemy) return;
    if (o[t] == 0 || (e[t] & 0xFF) > 1)
      ++threatened;
    else
      s -= 3;
  };
  auto lines = [&](int first, int last, uint16_t bits) {
    for (int d = first; d <= last; ++d) {
      const SquareRun& line = move_tables.line[king_sq][d];
      for (int i = 0; i < line.count; ++i) {
        const int t = line.sq[i];
        weigh(t, bits);
        if (position.side_at[t] != NEUTRAL) break;
      }
    }
  };
  if (position.bishop_total[eval_work.eval_enemy] != 0 || position.queen_total[eval_work.eval_enemy] != 0)
    lines(4, 7, 0x1000 | 0x0200);
  if (position.rook_total[eval_work.eval_enemy] != 0 || position.queen_total[eval_work.eval_enemy] != 0)
    lines(0, 3, 0x0400 | 0x0200);
  if (position.knight_total[eval_work.eval_enemy] != 0) {
    const SquareRun& jumps = move_tables.knight[king_sq];
    for (int i = 0; i < jumps.count; ++i) weigh(jumps.sq[i], 0x2000);
  }
  s += king_attack_penalty[clamp_index(threatened, 15)] * w / 16;

  int overpowered = 0;
  bool pawn_near = false;
  const SquareRun& around = move_tables.king[king_sq];
  for (int i = 0; i < around.count; ++i) {
    const int t = around.sq[i];
    if (position.piece_at[t] == PAWN) pawn_near = true;
    if (static_cast<int16_t>(e[t]) > static_cast<int16_t>(o[t])) {
      ++overpowered;
      if ((e[t] & 0x0200) && e[t] > 0x0201 && o[t] < 0x0200) s -= 4 * w;
    }
  }
  if (!pawn_near) s -= w;
  if (overpowered > 1) s -= w;
  score = static_cast<int16_t>(s);
}

void static_score(Side side, int16_t& out) {
  set_phase_weights(position, pw);

  int total[2] = {0, 0};
  for (Side s = WHITE; s <= BLACK; ++s) {
    set_scoring_context(s);
    for (int i = 0; i <= position.non_king_count[s]; ++i) {
      const int sq = position.piece_squares[s][i];
      const int16_t v = score_piece(static_cast<Square>(sq), side);
      position.square_score[sq] = v;
      total[s] += v;
    }
  }
  const Side e = opponent_of[side];
  if (eval_work.en_prise_count[side] > 1) total[side] += pw.w_multi_en_prise;
  if (eval_work.en_prise_count[e] > 1) total[e] += pw.w_multi_en_prise;

  // The 10 favours the side being scored, normally the side to move.
  int score = total[side] + position.material[side] - total[e] - position.material[e] + 10;
  if (random_range > 0) score += std::rand() % random_range;

  // Without pawns a small advantage rarely wins, and a lone minor never does.
  if (score > 0 && position.pawn_material[side] == 0) {
    if (pw.piece_material[side] < 550)
      score = 0;
    else if (score < 550)
      score /= 2;
  }
  if (score < 0 && position.pawn_material[e] == 0) {
    if (pw.piece_material[e] < 550)
      score = 0;
    else if (-score < 550)
      score /= 2;
  }

  if (position.material[e] == 1200 && pw.piece_material[side] > 355) score += 200;
  if (position.material[side] == 1200 && pw.piece_material[e] > 355) score -= 200;
  out = static_cast<int16_t>(score);
}

}  // namespace reference

namespace {

struct EvalResult {
  int16_t score;
  int16_t en_prise[2];
  int16_t squares[64];
};

template <typename Scorer>
EvalResult evaluate_with(Side side, Scorer scorer) {
  EvalResult r{};
  for (int16_t& s : position.square_score) s = -32000;
  eval_work.en_prise_count[WHITE] = eval_work.en_prise_count[BLACK] = 0;
  scorer(side, r.score);
  r.en_prise[WHITE] = eval_work.en_prise_count[WHITE];
  r.en_prise[BLACK] = eval_work.en_prise_count[BLACK];
  for (int i = 0; i < 64; ++i) r.squares[i] = position.square_score[i];
  return r;
}

// Compares maps and scores in the current position; returns 1.
int compare_here() {
  uint16_t expected[64];
  for (Side s = WHITE; s <= BLACK; ++s) {
    reference_attacks(s, expected);
    compute_attacks(position, s, eval_work.attack_map[s]);
    for (int sq = 0; sq < 64; ++sq)
      EXPECT_EQ(eval_work.attack_map[s][sq], expected[sq]) << s << " " << square_name(sq);
  }
  for (Side side = WHITE; side <= BLACK; ++side) {
    const EvalResult fast = evaluate_with(
        side, [](Side s, int16_t& out) { static_score(position, eval_context, phase_weights, eval_work, s, out); });
    const EvalResult slow = evaluate_with(side, reference::static_score);
    EXPECT_EQ(fast.score, slow.score) << "for side " << side;
    EXPECT_EQ(fast.en_prise[WHITE], slow.en_prise[WHITE]) << "for side " << side;
    EXPECT_EQ(fast.en_prise[BLACK], slow.en_prise[BLACK]) << "for side " << side;
    for (int sq = 0; sq < 64; ++sq) EXPECT_EQ(fast.squares[sq], slow.squares[sq]) << square_name(sq);
    // Each piece alone, through the entry point that reads the context.
    for (int i = 0; i <= position.non_king_count[side]; ++i) {
      const Square sq = position.piece_squares[side][i];
      set_scoring_context(position, eval_work, side);
      eval_work.en_prise_count[WHITE] = eval_work.en_prise_count[BLACK] = 0;
      const int16_t one = piece_score(position, eval_context, phase_weights, eval_work, sq, side);
      const int16_t one_white = eval_work.en_prise_count[WHITE];
      const int16_t one_black = eval_work.en_prise_count[BLACK];
      reference::set_scoring_context(side);
      eval_work.en_prise_count[WHITE] = eval_work.en_prise_count[BLACK] = 0;
      EXPECT_EQ(one, reference::piece_score(sq, side)) << square_name(sq);
      EXPECT_EQ(one_white, eval_work.en_prise_count[WHITE]) << square_name(sq);
      EXPECT_EQ(one_black, eval_work.en_prise_count[BLACK]) << square_name(sq);
    }
  }
  return 1;
}

TEST(EvalReference, MapsAndScoresAgreeWithTheStraightforwardVersionsAlongWalks) {
  struct Walk {
    const char* fen;
    int plies;
  };
  const Walk walks[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 3},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2},
      {"r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2QK2R w KQ - 0 10", 2},
      // Pins and discoveries on the kings' lines, kings in the open.
      {"4r1k1/1b3ppp/p7/1p1Bq3/4n3/P1Q2N2/1P3PPP/3RR1K1 b - - 0 1", 2},
      {"3k4/3r4/8/3b4/8/3B4/3R4/3K4 w - - 0 1", 3},
      // Passed pawns and the kings' squares.
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 3},
      {"8/5pk1/6p1/3R4/5P2/6K1/r5P1/8 w - - 0 40", 3},
      {"4k3/1P6/8/8/8/8/6p1/4K3 w - - 0 1", 4},
      // Promotions, under-promotions and many pieces on open lines.
      {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 2},
      {"1Q6/4k3/8/3q4/8/6Q1/1q6/4K3 w - - 0 1", 2},
  };
  for (const Walk& w : walks)
    walk_from(w.fen, [&w](Side side) {
      prepare_evaluation(position, eval_context, phase_weights);
      EXPECT_GT(walk_positions(side, 2, w.plies, [](Side) { return compare_here(); }), 50);
    });
}

}  // namespace
