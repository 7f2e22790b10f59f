#include "eval/evaluate.h"

#include <bit>
#include <cstdlib>

#include "board/attack.h"
#include "board/lines.h"
#include "board/occupancy.h"
#include "board/state.h"
#include "board/tables.h"
#include "eval/analysis.h"

int16_t random_range;

namespace {

// Files whose pawns shelter a king standing on each file; a king on a wing
// also looks at the files towards the corner.
constexpr int8_t king_files[8][4] = {
    {0, 1, -1, -1}, {1, 0, -1, -1}, {2, 1, 0, -1}, {3, 2, -1, -1},
    {4, 5, -1, -1}, {5, 6, 7, -1},  {6, 7, -1, -1}, {7, 6, -1, -1}};

int clamp_index(int i, int last) { return i > last ? last : i; }

// Squares are rank * 8 + file: the evaluation's geometry is computed, not
// read from the board's tables.
constexpr int file_at(int sq) { return sq & 7; }
constexpr int rank_at(int sq) { return sq >> 3; }

int manhattan(int a, int b) {
  return std::abs(file_at(a) - file_at(b)) + std::abs(rank_at(a) - rank_at(b));
}

// King steps, read from the board's table.
int distance(int a, int b) { return king_steps[a][b]; }

// The scorers below are compiled once per side S, which reads its own and
// the enemy's maps and pawn files at fixed addresses. They count the
// pieces en prise in locals, written to en_prise_count once per side.

// What pawn_terms asks of the squares of side S, made once a side from the
// attack maps' reaches and the occupancy rather than read square by square.
// Masks of every square, not only of the pawns: the display scores a pawn
// put on any square.
struct PawnMasks {
  // The square in front (towards S's last rank) is occupied.
  uint64_t stop_occupied;
  // No own pawn attacks the square nor the one in front of it.
  uint64_t unsupported;
  // The enemy's pawns attack the square.
  uint64_t enemy_pawn_reach;
  // The enemy attacks the square or a piece stands on it.
  uint64_t enemy_reach_or_occupied;
  // Bit f: no own pawn stands on a file next to file f.
  unsigned lonely_files;
};

// Bit f set when a square of file f is in the mask.
unsigned files_of(uint64_t squares) {
  squares |= squares >> 32;
  squares |= squares >> 16;
  squares |= squares >> 8;
  return static_cast<unsigned>(squares & 0xFF);
}

template <Side S>
PawnMasks pawn_masks(const Position& pos, const EvalWork& w) {
  constexpr Side E = 1 - S;
  const uint64_t all = pos.occupied[WHITE] | pos.occupied[BLACK];
  const uint64_t guarded = w.attack_reach[S][PAWN];
  // Each square's front square moved onto it; a pawn on its last rank has
  // none, and the shift brings in an empty one.
  const auto from_front = [](uint64_t m) { return S == WHITE ? m >> 8 : m << 8; };
  uint64_t enemy_reach = 0;
  for (int kind = PAWN; kind <= KING; ++kind) enemy_reach |= w.attack_reach[E][kind];
  const unsigned files = files_of(pos.kind_squares[S][PAWN]);
  return {from_front(all), ~(guarded | from_front(guarded)), w.attack_reach[E][PAWN], enemy_reach | all,
          ~(files << 1 | files >> 1) & 0xFF};
}

// The squares of the pawn's file in front of it, up to the last rank.
template <Side S>
uint64_t squares_ahead(int sq) {
  const uint64_t file = FILE_A_SQUARES << file_at(sq);
  return S == WHITE ? file & (~uint64_t{1} << sq) : file & ((uint64_t{1} << sq) - 1);
}

template <Side S>
[[gnu::always_inline]] inline int pawn_terms(const Position& pos, const EvalContext& ctx, const PhaseWeights& pw,
                                             const PawnMasks& pm, int sq, int enemy, Side side_to_move) {
  constexpr Side E = 1 - S;
  constexpr bool white = S == WHITE;
  const int16_t* own_files = pos.pawns_on_file[S];
  const int16_t* enemy_files = pos.pawns_on_file[E];
  const int f = file_at(sq);
  const int rr = white ? rank_at(sq) : 7 - rank_at(sq);
  // A pawn on its last rank (only the "debug" display puts one there) has
  // no stop square, which the masks count as empty and unguarded.
  const bool stop_occupied = (pm.stop_occupied >> sq) & 1;

  int v = white ? ctx.pawn_table_white[sq] : ctx.pawn_table_black[sq];

  if (stop_occupied && (white ? (sq == 11 || sq == 12) : (sq == 51 || sq == 52)))
    v += pw.w_blocked_centre_pawn;

  if ((pm.lonely_files >> f) & 1)
    v += isolated_penalty[f];
  else if (own_files[f] > 1)
    v += pw.w_doubled_pawn;

  if ((pm.unsupported >> sq) & 1) {
    v += weak_pawn_penalty[clamp_index(attacker_count(enemy), 7)];
    if (enemy_files[f] == 0) v += pw.w_weak_pawn_open_file;
    if (stop_occupied) v += pw.w_weak_pawn_blocked;
  }

  if (enemy_files[f] != 0) return v;

  const bool pawn_to_move = side_to_move == S;
  const int q = pawn_to_move ? rr : rr - 1;
  const int defender = pos.piece_squares[E][0];
  const int defender_rr = white ? rank_at(defender) : 7 - rank_at(defender);
  const bool in_square = defender_rr >= q && distance(defender, sq) < 8 - q;
  const uint64_t ahead = squares_ahead<S>(sq);
  if (ahead & pm.enemy_pawn_reach) return v + passer_shadowed[rr] * pw.game_phase / 10;
  const bool contested = (enemy != 0 && !pawn_to_move) || (ahead & pm.enemy_reach_or_occupied) != 0;
  if (in_square || contested) return v + passer_contested[rr] * pw.game_phase / 10;
  if (pw.piece_material[E] > 0) return v + passer_free[rr] * pw.game_phase / 10;
  return v + passer_unstoppable[rr];
}

// The first piece met on a line, `blocker`, with an enemy piece behind it
// that is worth more than the slider or unguarded: a pin of an enemy
// blocker, or an own piece that can uncover an attack.
template <Side S>
[[gnu::always_inline]] inline void pin_or_discovery(const Position& pos, const PhaseWeights& pw, const EvalWork& w,
                                                    int blocker, int& v, int& enemy_en_prise) {
  constexpr Side E = 1 - S;
  if (pos.side_at[blocker] == E) {
    v += pw.w_pin;
    if (w.attack_map[E][blocker] == 0 || w.attack_map[S][blocker] > attack_bits[pos.piece_at[blocker]] + 1)
      ++enemy_en_prise;
  } else {
    v += pw.w_discovery;
  }
}

// The number of squares in a mask; the build does not assume a processor
// with an instruction for it, and the library's fallback is a call.
constexpr int count_squares(uint64_t m) {
  m -= (m >> 1) & 0x5555555555555555ull;
  m = (m & 0x3333333333333333ull) + ((m >> 2) & 0x3333333333333333ull);
  m = (m + (m >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<int>((m * 0x0101010101010101ull) >> 56);
}

// Bishop and rook rays: mobility, the king-zone bonus, and what stands
// behind the first piece met (a pin of an enemy piece, or an own piece
// that can uncover an attack). A line runs up to its first piece, and on
// through it to the next one (or the edge) unless that first piece is a
// pawn or a king: all lines at once, as the slider's reach on the board
// without the first pieces it looks through. `reach` is the slider's own,
// up to the first pieces.
template <Side S, int Kind>
[[gnu::always_inline]] inline int ray_terms(const Position& pos, const EvalContext& ctx, const PhaseWeights& pw,
                                            EvalWork& w, int sq, uint64_t reach, int v, int& enemy_en_prise) {
  constexpr Side E = 1 - S;
  const uint64_t all = pos.occupied[WHITE] | pos.occupied[BLACK];
  const uint64_t stoppers = pos.kind_squares[WHITE][PAWN] | pos.kind_squares[BLACK][PAWN] |
                            pos.kind_squares[WHITE][KING] | pos.kind_squares[BLACK][KING];
  const uint64_t lines = slider_reach<Kind>(sq, all & ~(reach & ~stoppers));
  const int m = count_squares(lines & ~all);
  const int16_t* zone = ctx.king_zone_bonus[S];
  for (uint64_t z = lines & ctx.king_zone_squares[S]; z != 0; z &= z - 1) v += zone[std::countr_zero(z)];
  // The enemy pieces met second; the first piece of their line is the one
  // square that both the slider and they reach.
  for (uint64_t behind = lines & ~reach & pos.occupied[E]; behind != 0; behind &= behind - 1) {
    const int t = std::countr_zero(behind);
    if (pos.piece_at[t] > Kind || w.attack_map[E][t] == 0) {
      const int blocker = std::countr_zero(reach & slider_reach<Kind>(t, all));
      pin_or_discovery<S>(pos, pw, w, blocker, v, enemy_en_prise);
    }
  }
  return v + (Kind == BISHOP ? bishop_mobility[clamp_index(m, 13)] : rook_mobility[clamp_index(m, 13)]);
}

template <Side S>
[[gnu::always_inline]] inline int rook_terms(const Position& pos, const EvalContext& ctx, const PhaseWeights& pw,
                                             EvalWork& w, int sq, uint64_t reach, int& enemy_en_prise) {
  constexpr Side E = 1 - S;
  const int f = file_at(sq), r = rank_at(sq);
  int v = ray_terms<S, ROOK>(pos, ctx, pw, w, sq, reach, pw.w_rook_base, enemy_en_prise);
  if (pos.pawns_on_file[S][f] == 0) v += pw.w_rook_half_open;
  if (pos.pawns_on_file[E][f] == 0) v += pw.w_rook_no_enemy_pawn;
  if (r == seventh_rank[S] && pos.pawn_material[E] > 100) v += 10;
  if (pw.game_phase > 2) v += 14 - manhattan(sq, pos.piece_squares[E][0]);
  return v;
}

template <Side S>
int queen_terms(const Position& pos, const PhaseWeights& pw, int sq) {
  const int enemy_king = pos.piece_squares[1 - S][0];
  int v = 0;
  if (pw.game_phase > 2) v = 14 - manhattan(sq, enemy_king);
  if (distance(sq, enemy_king) < 3) v += 12;
  return v;
}

template <Side S>
void king_danger_of(const Position& pos, const PhaseWeights& pw, const EvalWork& work, Square king_sq, int16_t& score) {
  constexpr Side E = 1 - S;
  const int w = pw.w_king_safety;
  const uint16_t* e = work.attack_map[E];
  const uint16_t* o = work.attack_map[S];
  int s = score;
  int threatened = 0;
  // A square on the king's lines or a knight's jump away that an enemy
  // slider or knight reaches: threatening when the king's side does not
  // cover it or the enemy has more than one piece on it, else a small loss.
  // The lines run up to and including their first piece.
  const uint64_t all = pos.occupied[WHITE] | pos.occupied[BLACK];
  const uint64_t* reach = work.attack_reach[E];
  uint64_t watched = 0;
  if (pos.bishop_total[E] != 0 || pos.queen_total[E] != 0)
    watched |= slider_reach<BISHOP>(king_sq, all) & (reach[BISHOP] | reach[QUEEN]);
  if (pos.rook_total[E] != 0 || pos.queen_total[E] != 0)
    watched |= slider_reach<ROOK>(king_sq, all) & (reach[ROOK] | reach[QUEEN]);
  if (pos.knight_total[E] != 0) watched |= move_tables.knight_mask[king_sq] & reach[KNIGHT];
  for (watched &= ~pos.occupied[E]; watched != 0; watched &= watched - 1) {
    const int t = std::countr_zero(watched);
    if (o[t] == 0 || attacker_count(e[t]) > 1)
      ++threatened;
    else
      s -= 3;
  }
  s += king_attack_penalty[clamp_index(threatened, 15)] * w / 16;

  int overpowered = 0;
  bool pawn_near = false;
  const SquareRun& around = move_tables.king[king_sq];
  for (int i = 0; i < around.count; ++i) {
    const int t = around.sq[i];
    if (pos.piece_at[t] == PAWN) pawn_near = true;
    if (static_cast<int16_t>(e[t]) > static_cast<int16_t>(o[t])) {
      ++overpowered;
      // The queen and at least one more attacker, and no defender but the king.
      constexpr unsigned queen = attack_bits[QUEEN];
      if ((e[t] & queen) && e[t] > (queen | 1) && o[t] < queen) s -= 4 * w;
    }
  }
  if (!pawn_near) s -= w;
  if (overpowered > 1) s -= w;
  score = static_cast<int16_t>(s);
}

template <Side S>
[[gnu::always_inline]] inline int king_terms(const Position& pos, const EvalContext& ctx, const PhaseWeights& pw,
                                             EvalWork& w, int sq) {
  constexpr Side E = 1 - S;
  int16_t v = ctx.king_table[S][sq];
  if (pw.w_king_safety > 0 && (ctx.minors_developed[E] != 0 || pw.game_phase > 0))
    king_danger_of<S>(pos, pw, w, static_cast<Square>(sq), v);
  if (pos.castled[S] != 0)
    v = static_cast<int16_t>(v + pw.w_castled);
  else if (pos.king_moves[S] != 0)
    v = static_cast<int16_t>(v + pw.w_king_moved);
  for (int x : king_files[file_at(sq)]) {
    if (x < 0) break;
    if (pos.pawns_on_file[S][x] == 0) v = static_cast<int16_t>(v + pw.w_king_file_open);
    if (pos.pawns_on_file[E][x] == 0) v = static_cast<int16_t>(v + pw.w_king_file_half);
  }
  return v;
}

// Whether an attacked piece has somewhere to go: a square the enemy does
// not attack, or a capture of something at least as valuable.
template <Side S>
bool has_escape(const Position& pos, const EvalWork& w, int sq, int kind) {
  constexpr Side E = 1 - S;
  const uint16_t* own_map = w.attack_map[S];
  const uint16_t* enemy_map = w.attack_map[E];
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
          if (pos.side_at[t] == S) break;
          if (enemy_map[t] == 0) return true;
          if (pos.piece_at[t] >= kind) return true;
          if (pos.side_at[t] != NEUTRAL) break;
        }
      }
      return false;
    }
    case KNIGHT: {
      const SquareRun& jumps = move_tables.knight[sq];
      for (int i = 0; i < jumps.count; ++i) {
        const int t = jumps.sq[i];
        if (pos.side_at[t] == S) continue;
        if (enemy_map[t] == 0 || pos.piece_at[t] >= KNIGHT) return true;
      }
      return false;
    }
    case PAWN: {
      constexpr bool white = S == WHITE;
      const int r = rank_at(sq);
      if (white ? r < 7 : r > 0) {
        const int stop = white ? sq + 8 : sq - 8;
        if (pos.side_at[stop] == NEUTRAL && own_map[stop] >= enemy_map[stop]) return true;
      }
      const SquareRun& captures = move_tables.pawn_capture[S][sq];
      for (int i = 0; i < captures.count; ++i)
        if (pos.side_at[captures.sq[i]] == E) return true;
      return false;
    }
    default:
      return false;
  }
}

// The body of piece_score for a piece of kind Kind, inlined into the
// evaluation's loops over the pieces. Counts the pieces en prise of each
// side into own_en_prise and enemy_en_prise. `reach` is that of a bishop
// or rook on sq, and not read for the other kinds.
template <Side S, int Kind>
[[gnu::always_inline]] inline int16_t score_kind(const Position& pos, const EvalContext& ctx, const PhaseWeights& pw,
                                                 EvalWork& w, const PawnMasks& pm, Square sq, uint64_t reach,
                                                 Side side_to_move, int& own_en_prise, int& enemy_en_prise) {
  const int own = attacker_rank(w.attack_map[S][sq]);
  const int enemy = attacker_rank(w.attack_map[1 - S][sq]);
  int v = 0;
  if constexpr (Kind == PAWN) v = pawn_terms<S>(pos, ctx, pw, pm, sq, enemy, side_to_move);
  if constexpr (Kind == KNIGHT) v = ctx.knight_table[S][sq];
  if constexpr (Kind == BISHOP)
    v = ray_terms<S, BISHOP>(pos, ctx, pw, w, sq, reach, ctx.bishop_table[S][sq], enemy_en_prise);
  if constexpr (Kind == ROOK) v = rook_terms<S>(pos, ctx, pw, w, sq, reach, enemy_en_prise);
  if constexpr (Kind == QUEEN) v = queen_terms<S>(pos, pw, sq);
  if constexpr (Kind == KING) v = king_terms<S>(pos, ctx, pw, w, sq);

  if (enemy == 0) return static_cast<int16_t>(v);
  constexpr int own_class = attacker_rank(attack_bits[Kind]);
  if (own == 0 || enemy > own_class + 1) {
    v += pw.w_en_prise;
    ++own_en_prise;
    if (Kind != KING && !has_escape<S>(pos, w, sq, Kind)) ++own_en_prise;
    return static_cast<int16_t>(v);
  }
  if (Kind == PAWN && enemy <= own) return static_cast<int16_t>(v);
  if (has_pawn_attacker(own) && enemy < own_class) return static_cast<int16_t>(v);
  return static_cast<int16_t>(v + pw.w_attacked);
}

template <Side S>
int16_t score_piece(const Position& pos, const EvalContext& ctx, const PhaseWeights& pw, EvalWork& w, Square sq,
                    Side side_to_move, int& own_en_prise, int& enemy_en_prise) {
  const PawnMasks pm = pawn_masks<S>(pos, w);
  // The piece may be one put there only for the display, which the maps'
  // reaches do not know.
  const uint64_t all = pos.occupied[WHITE] | pos.occupied[BLACK];
  switch (pos.piece_at[sq]) {
    case PAWN:
      return score_kind<S, PAWN>(pos, ctx, pw, w, pm, sq, 0, side_to_move, own_en_prise, enemy_en_prise);
    case KNIGHT:
      return score_kind<S, KNIGHT>(pos, ctx, pw, w, pm, sq, 0, side_to_move, own_en_prise, enemy_en_prise);
    case BISHOP:
      return score_kind<S, BISHOP>(pos, ctx, pw, w, pm, sq, slider_reach<BISHOP>(sq, all), side_to_move, own_en_prise,
                                    enemy_en_prise);
    case ROOK:
      return score_kind<S, ROOK>(pos, ctx, pw, w, pm, sq, slider_reach<ROOK>(sq, all), side_to_move, own_en_prise,
                                    enemy_en_prise);
    case QUEEN:
      return score_kind<S, QUEEN>(pos, ctx, pw, w, pm, sq, 0, side_to_move, own_en_prise, enemy_en_prise);
    case KING:
      return score_kind<S, KING>(pos, ctx, pw, w, pm, sq, 0, side_to_move, own_en_prise, enemy_en_prise);
    default:
      return score_kind<S, NO_PIECE>(pos, ctx, pw, w, pm, sq, 0, side_to_move, own_en_prise, enemy_en_prise);
  }
}

// The scores of the pieces of kind Kind of side S into square_score;
// returns their sum.
template <Side S, int Kind>
[[gnu::always_inline]] inline int score_kind_all(Position& pos, const EvalContext& ctx, const PhaseWeights& pw,
                                                 EvalWork& w, const PawnMasks& pm, Side side_to_move,
                                                 int& own_en_prise, int& enemy_en_prise) {
  int total = 0;
  for (uint64_t squares = pos.kind_squares[S][Kind]; squares != 0; squares &= squares - 1) {
    const int sq = std::countr_zero(squares);
    const uint64_t reach = Kind == BISHOP || Kind == ROOK ? w.piece_reach[sq] : 0;
    const int16_t v = score_kind<S, Kind>(pos, ctx, pw, w, pm, static_cast<Square>(sq), reach, side_to_move,
                                          own_en_prise, enemy_en_prise);
    pos.square_score[sq] = v;
    w.scored_pieces[w.scored_piece_count++] = v;
    total += v;
  }
  return total;
}

// The scores of all pieces of side S into square_score; returns their sum.
template <Side S>
int score_side(Position& pos, const EvalContext& ctx, const PhaseWeights& pw, EvalWork& w, Side side_to_move) {
  const PawnMasks pm = pawn_masks<S>(pos, w);
  int own_en_prise = 0, enemy_en_prise = 0;
  int total = score_kind_all<S, PAWN>(pos, ctx, pw, w, pm, side_to_move, own_en_prise, enemy_en_prise);
  total += score_kind_all<S, KNIGHT>(pos, ctx, pw, w, pm, side_to_move, own_en_prise, enemy_en_prise);
  total += score_kind_all<S, BISHOP>(pos, ctx, pw, w, pm, side_to_move, own_en_prise, enemy_en_prise);
  total += score_kind_all<S, ROOK>(pos, ctx, pw, w, pm, side_to_move, own_en_prise, enemy_en_prise);
  total += score_kind_all<S, QUEEN>(pos, ctx, pw, w, pm, side_to_move, own_en_prise, enemy_en_prise);
  total += score_kind_all<S, KING>(pos, ctx, pw, w, pm, side_to_move, own_en_prise, enemy_en_prise);
  w.en_prise_count[S] = static_cast<int16_t>(w.en_prise_count[S] + own_en_prise);
  w.en_prise_count[1 - S] =
      static_cast<int16_t>(w.en_prise_count[1 - S] + enemy_en_prise);
  return total;
}

// The scorers of side s, for the entry points that read the scoring
// context.
int16_t score_piece_of(const Position& pos, const EvalContext& ctx, const PhaseWeights& pw, EvalWork& w, Side s,
                       Square sq, Side side_to_move) {
  int own = 0, enemy = 0;
  const int16_t v = s == WHITE ? score_piece<WHITE>(pos, ctx, pw, w, sq, side_to_move, own, enemy)
                               : score_piece<BLACK>(pos, ctx, pw, w, sq, side_to_move, own, enemy);
  w.en_prise_count[s] = static_cast<int16_t>(w.en_prise_count[s] + own);
  int16_t& enemy_count = w.en_prise_count[opponent_of[s]];
  enemy_count = static_cast<int16_t>(enemy_count + enemy);
  return v;
}

}  // namespace

void set_scoring_context(const Position& pos, EvalWork& w, Side s) {
  w.eval_side = s;
  w.eval_enemy = opponent_of[s];
  w.enemy_king_square = pos.piece_squares[w.eval_enemy][0];
  w.own_map = w.attack_map[s];
  w.enemy_map = w.attack_map[w.eval_enemy];
  w.own_pawns_on_file = pos.pawns_on_file[s];
  w.enemy_pawns_on_file = pos.pawns_on_file[w.eval_enemy];
}

int16_t piece_score(const Position& pos, const EvalContext& ctx, const PhaseWeights& pw, EvalWork& w, Square sq,
                    Side side_to_move) {
  return score_piece_of(pos, ctx, pw, w, w.eval_side, sq, side_to_move);
}

void king_danger(const Position& pos, const PhaseWeights& pw, const EvalWork& w, Square king_sq, int16_t& score) {
  if (w.eval_side == WHITE)
    king_danger_of<WHITE>(pos, pw, w, king_sq, score);
  else
    king_danger_of<BLACK>(pos, pw, w, king_sq, score);
}

void static_score(Position& pos, const EvalContext& ctx, PhaseWeights& pw, EvalWork& w, Side side, int16_t& out) {
  set_phase_weights(pos, pw);

  w.scored_piece_count = 0;
  int total[2];
  total[WHITE] = score_side<WHITE>(pos, ctx, pw, w, side);
  total[BLACK] = score_side<BLACK>(pos, ctx, pw, w, side);
  set_scoring_context(pos, w, BLACK);
  const Side e = opponent_of[side];
  if (w.en_prise_count[side] > 1) total[side] += pw.w_multi_en_prise;
  if (w.en_prise_count[e] > 1) total[e] += pw.w_multi_en_prise;

  // The 10 favours the side being scored, normally the side to move.
  int score = total[side] + pos.material[side] - total[e] - pos.material[e] + 10;
  if (random_range > 0) score += std::rand() % random_range;

  // Without pawns a small advantage rarely wins, and a lone minor never does.
  if (score > 0 && pos.pawn_material[side] == 0) {
    if (pw.piece_material[side] < 550)
      score = 0;
    else if (score < 550)
      score /= 2;
  }
  if (score < 0 && pos.pawn_material[e] == 0) {
    if (pw.piece_material[e] < 550)
      score = 0;
    else if (-score < 550)
      score /= 2;
  }

  if (pos.material[e] == 1200 && pw.piece_material[side] > 355) score += 200;
  if (pos.material[side] == 1200 && pw.piece_material[e] > 355) score -= 200;
  out = static_cast<int16_t>(score);
}
