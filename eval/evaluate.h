// Static evaluation of a position.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "eval/analysis.h"

struct Position;  // board/state.h

// Passed-pawn bonuses by rank seen from the pawn's side (0 = its first rank).
inline constexpr int16_t passer_unstoppable[8] = {0, 60, 80, 120, 200, 360, 600, 800};
inline constexpr int16_t passer_free[8] = {0, 30, 40, 60, 100, 180, 300, 800};
inline constexpr int16_t passer_contested[8] = {0, 15, 25, 35, 50, 90, 140, 800};
inline constexpr int16_t passer_shadowed[8] = {0, 5, 10, 15, 20, 30, 140, 800};
// By file a..h.
inline constexpr int16_t isolated_penalty[8] = {-12, -16, -20, -24, -24, -20, -16, -12};
// By number of enemy attackers; more than 7 use the last entry.
inline constexpr int16_t weak_pawn_penalty[8] = {-6, -10, -15, -21, -28, -28, -28, -28};
// By number of empty squares the rays reach; more than 13 use the last entry.
inline constexpr int16_t bishop_mobility[14] = {-2, 0, 2, 4, 6, 8, 10, 12, 13, 14, 15, 16, 16, 16};
inline constexpr int16_t rook_mobility[14] = {0, 2, 4, 6, 8, 10, 11, 12, 13, 14, 14, 14, 14, 14};
// By number of threatened squares around the king; more than 15 use the last entry.
inline constexpr int16_t king_attack_penalty[16] = {0,   -8,  -20, -36, -52, -68, -80, -80,
                                                    -80, -80, -80, -80, -80, -80, -80, -80};
// Rank index of each side's seventh rank.
inline constexpr int16_t seventh_rank[2] = {6, 1};

// 0, or the range (from 0) of a random term added to every evaluation
// ("random"). A setting of the game, which outlives every search: not part
// of the evaluation's context.
extern int16_t random_range;

// Sets the scoring context for the pieces of side s.
void set_scoring_context(const Position& pos, EvalWork& work, Side s);
// The position's score for `side`, from the context of its root and the
// weights of its material, which it refreshes first; the scored pieces and
// the pieces en prise go to work, whose counts it adds to.
void static_score(Position& pos, const EvalContext& ctx, PhaseWeights& weights, EvalWork& work, Side side,
                  int16_t& out);
int16_t piece_score(const Position& pos, const EvalContext& ctx, const PhaseWeights& weights, EvalWork& work, Square sq,
                    Side side_to_move);
void king_danger(const Position& pos, const PhaseWeights& weights, const EvalWork& work, Square king_sq,
                 int16_t& score);
