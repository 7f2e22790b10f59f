#include "eval/evalcache.h"

#include <bit>
#include <cstring>

#include "board/occupancy.h"
#include "board/settings.h"
#include "board/state.h"
#include "board/tables.h"
#include "eval/analysis.h"
#include "eval/evaluate.h"

namespace {

struct EvalCacheEntry {
  uint32_t lock;
  uint32_t key;
  uint16_t generation;
  uint8_t context;
  uint8_t checked;
  int16_t score;
  int8_t en_prise[2];
  // The pieces' scores that the evaluation leaves in square_score, as
  // scored_pieces holds them: the positional part of the scores after the
  // moves that follow is updated from them.
  int16_t piece_scores[32];
};

static_assert(sizeof(EvalCacheEntry) == 80, "the cache takes 640 KB, as the README says");

thread_local EvalCacheEntry eval_cache[EVAL_CACHE_ENTRIES];
thread_local uint16_t eval_generation = 0;

// Besides the pieces' places, the evaluation reads the side to move and
// whether each king has castled or moved. Bit 0 keeps an unused entry from
// matching.
uint8_t context_of(const Position& pos, Side side) {
  return static_cast<uint8_t>(1 | side << 1 | (pos.castled[WHITE] != 0) << 2 |
                              (pos.castled[BLACK] != 0) << 3 | (pos.king_moves[WHITE] != 0) << 4 |
                              (pos.king_moves[BLACK] != 0) << 5);
}

// The phase weights are kept while the material stays the same, so a
// position whose pawns and pieces differ from those they were computed for
// at equal material is scored with the old ones: that score is not the
// position's own and is neither looked up nor kept.
bool weights_are_its_own(const Position& pos, PhaseWeights& weights) {
  set_phase_weights(pos, weights);
  for (int s = 0; s < 2; ++s)
    if (weights.piece_material[s] != pieces_value(pos.material[s], pos.pawn_material[s])) return false;
  return true;
}

// Writes the kept scores back to the squares in the order static_score
// scored them.
void restore_piece_scores(Position& pos, const EvalCacheEntry& e) {
  int i = 0;
  for (int s = WHITE; s <= BLACK; ++s)
    for (int k = PAWN; k <= KING; ++k)
      for (uint64_t squares = pos.kind_squares[s][k]; squares != 0; squares &= squares - 1)
        pos.square_score[std::countr_zero(squares)] = e.piece_scores[i++];
}

}  // namespace

void prefetch_eval_cache(const Position& pos) {
  const char* p = reinterpret_cast<const char*>(&eval_cache[pos.position_key & (EVAL_CACHE_ENTRIES - 1)]);
  __builtin_prefetch(p);
  __builtin_prefetch(p + sizeof(EvalCacheEntry) - 1);
}

void clear_eval_cache() {
  if (++eval_generation != 0) return;
  // Once in 65536 searches the generations wrap: the old entries go.
  for (EvalCacheEntry& e : eval_cache) e = EvalCacheEntry{};
  eval_generation = 1;
}

bool evaluate_fully(Position& pos, const EvalContext& ctx, PhaseWeights& weights, Side side) {
  const Side xside = opponent_of[side];
  // The hash words are kept up to date only while hashing is on.
  const bool cacheable = hash_enabled && random_range == 0 && weights_are_its_own(pos, weights);
  EvalCacheEntry& e = eval_cache[pos.position_key & (EVAL_CACHE_ENTRIES - 1)];
  const uint8_t context = context_of(pos, side);
  if (cacheable && e.lock == pos.position_lock && e.key == pos.position_key &&
      e.generation == eval_generation && e.context == context) {
    eval_work.node_score = e.score;
    eval_work.en_prise_count[WHITE] = e.en_prise[WHITE];
    eval_work.en_prise_count[BLACK] = e.en_prise[BLACK];
    restore_piece_scores(pos, e);
    return e.checked != 0;
  }
  compute_attacks(pos, side, eval_work.attack_map[side]);
  compute_attacks(pos, xside, eval_work.attack_map[xside]);
  const bool checked = eval_work.attack_map[xside][pos.piece_squares[side][0]] > 0;
  static_score(pos, ctx, weights, eval_work, side, eval_work.node_score);
  // A side holds at most sixteen pieces: the test only keeps a board
  // outside the rules from writing past the entry.
  if (cacheable && eval_work.scored_piece_count <= 32) {
    e.lock = pos.position_lock;
    e.key = pos.position_key;
    e.generation = eval_generation;
    e.context = context;
    e.checked = checked;
    e.score = eval_work.node_score;
    e.en_prise[WHITE] = static_cast<int8_t>(eval_work.en_prise_count[WHITE]);
    e.en_prise[BLACK] = static_cast<int8_t>(eval_work.en_prise_count[BLACK]);
    std::memcpy(e.piece_scores, eval_work.scored_pieces, sizeof e.piece_scores);
  }
  return checked;
}
