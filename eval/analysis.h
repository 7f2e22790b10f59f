// Pre-search analysis of the root position: attack maps, phases, weights
// and the per-square tables read by the static evaluation.
#pragma once

#include <cstdint>

#include "board/types.h"

struct Position;  // board/state.h

// The attack word of a side on a square: the number of its attackers in
// the low byte, and above it the OR of attack_bits of their kinds.
constexpr uint16_t attack_bits[8] = {0, 0x4000, 0x2800, 0x1800, 0x0400, 0x0200, 0x0100, 0};

constexpr int attacker_count(unsigned word) { return static_cast<int>(word & 0x00FF); }
// The kinds' bits of the word, shifted down to bit 0.
constexpr unsigned attacker_kinds(unsigned word) { return word >> 8; }
// The word as a number ordered by its cheapest attacker: a pawn outranks
// any number of pieces, a minor piece any number of rooks, queens and the
// king, and so on up; knight and bishop keep only their common bit and
// rank alike. The count is kept, so that more attackers of the same
// classes rank higher.
constexpr int attacker_rank(unsigned word) { return static_cast<int>(word & 0x4FFF); }
// A pawn is among the attackers, of a word or of its rank.
constexpr bool has_pawn_attacker(unsigned word) { return word >= attack_bits[PAWN]; }

// What every full evaluation writes and the search then reads: the state of
// one evaluating search, kept apart from the shared context so that each
// search can have its own.
struct EvalWork {
  // By side, the attack word of each square.
  uint16_t attack_map[2][64];
  // By side and kind, the squares the side's pieces of that kind attack, as
  // compute_attacks last built that side's map.
  uint64_t attack_reach[2][8];
  // By square, the reach of the bishop or rook standing there, as
  // compute_attacks last built its side's map.
  uint64_t piece_reach[64];
  // The score of the node being searched: the static evaluation writes it
  // through static_score's result, the bare-king scorer directly.
  int16_t node_score;
  // By side, the pieces found en prise, counted on from whatever the caller
  // left there.
  int16_t en_prise_count[2];
  // Scoring context of piece_score, set by set_scoring_context.
  int16_t eval_side;
  int16_t eval_enemy;
  int16_t enemy_king_square;
  const uint16_t* own_map;
  const uint16_t* enemy_map;
  const int16_t* own_pawns_on_file;
  const int16_t* enemy_pawns_on_file;
  // The scores static_score wrote into square_score, in the order it scored
  // the pieces: White's, then Black's, by kind from pawn to king and by square.
  int16_t scored_pieces[64];
  int32_t scored_piece_count;
};

// The engine's one work state, until each search has its own.
extern thread_local constinit EvalWork eval_work;

// The evaluation's weights for one material balance, from the phase of the
// game. set_phase_weights makes them anew whenever the material differs from
// the one they were made for, also at the leaves of a search: the object
// belongs to whoever evaluates, not to the shared context.
struct PhaseWeights {
  // The material[] the weights were last set for.
  int16_t material_at_weights[2];
  // By side, the value of the knights, bishops, rooks and queens.
  int16_t piece_material[2];
  int16_t game_phase;     // 0 (opening) to 10 (ending)
  int16_t endgame_phase;  // 0 until little is left, then up to 10

  int16_t w_doubled_pawn, w_blocked_centre_pawn, w_weak_pawn_open_file, w_weak_pawn_blocked;
  int16_t w_pawn_supported, w_pawn_lone, w_pawn_phase, w_pawn_shield;
  int16_t w_knight_near_enemy, w_knight_outpost, w_bishop_outpost, w_bishop_phase;
  int16_t w_rook_base, w_rook_half_open, w_rook_no_enemy_pawn, w_pin, w_discovery;
  int16_t w_king_zone_ray, w_king_file_open, w_king_file_half, w_castled, w_king_moved;
  int16_t w_king_safety, w_attacked, w_en_prise, w_multi_en_prise;
};

// What the analysis of the root position leaves for the static evaluation:
// filled by prepare_evaluation before each search and only read while
// searching, so that searches of the same root can share it.
struct EvalContext {
  // Per-square base scores of a piece, by side where the sides differ.
  int16_t pawn_table_white[64];
  int16_t pawn_table_black[64];
  int16_t knight_table[2][64];
  int16_t bishop_table[2][64];
  int16_t king_table[2][64];
  // By side, the bonus of a square next to the enemy king that the side's
  // bishops and rooks reach.
  int16_t king_zone_bonus[2][64];
  // By side, the squares where king_zone_bonus is not 0.
  uint64_t king_zone_squares[2];

  // The pawns per side; the counts of the other kinds are in board/state.h.
  int16_t pawn_total[2];
  // Flags of the game that stay set once set, until a new game.
  int16_t minors_developed[2];
  int16_t kings_opposite;
  // 0 when the last bishop found stood on a dark square, 7 on a light one.
  int16_t bishop_colour;
};

// The engine's one context and its weights, passed to every reader.
extern EvalContext eval_context;
extern thread_local constinit PhaseWeights phase_weights;

// Constant per-square tables, rows from rank 1 to rank 8.
extern const int16_t centre_table[64];      // knight base
extern const int16_t diagonal_table[64];    // bishop base
extern const int16_t pawn_push_table[64];   // pawn advance, seen from White
extern const int16_t king_early_table[64];  // king at game_phase 0
extern const int16_t king_late_table[64];   // king at game_phase 10

// Analyses the current position into ctx, and the weights of its material
// into weights.
void prepare_evaluation(Position& pos, EvalContext& ctx, PhaseWeights& weights);
void set_phase_weights(const Position& pos, PhaseWeights& weights);
// A king table blended for the weights' game_phase.
void mix_king_tables(const PhaseWeights& weights, int16_t dst[64]);
void compute_attacks(const Position& pos, Side side, uint16_t map[64]);
void copy_table64(int16_t dst[64], const int16_t src[64]);
