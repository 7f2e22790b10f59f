#include "search/strength.h"

#include <chrono>
#include <cmath>

#include "search/score.h"

namespace {

struct LevelRow {
  int16_t elo;
  LevelPlay play;
};

// The levels measured in games (tools/calibrate); a rating between two
// rows plays between them.
constexpr LevelRow level_rows[] = {
    {600, {2500, 5, 180, 600, 180}},    {800, {7000, 4, 100, 400, 100}},
    {1000, {10000, 3, 80, 350, 75}},    {1200, {18000, 3, 55, 260, 45}},
    {1400, {35000, 3, 40, 200, 30}},    {1600, {150000, 3, 20, 100, 10}},
    {1800, {600000, 2, 10, 30, 0}},     {2000, {0, 1, 0, 0, 0}},
};
constexpr int level_row_count = sizeof level_rows / sizeof level_rows[0];
static_assert(level_rows[0].elo == LEVEL_ELO_MIN && level_rows[level_row_count - 1].elo == LEVEL_ELO_MAX);

int16_t between(int16_t low, int16_t high, double t) {
  return static_cast<int16_t>(std::lround(low + (high - low) * t));
}

// Node limits grow by a factor a step: between two rows, geometrically.
// The full strength has none, so the row below it stands up to it.
int32_t nodes_between(int32_t low, int32_t high, double t) {
  if (high == 0) return low;
  return static_cast<int32_t>(std::lround(low * std::pow(static_cast<double>(high) / low, t)));
}

// xorshift64*: quick, and good enough to choose moves.
struct LevelRandom {
  uint64_t state;
  LevelRandom()
      : state(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) |
              1) {}
  double next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return static_cast<double>((state * 0x2545F4914F6CDD1DULL) >> 11) * 0x1.0p-53;
  }
};

LevelRandom level_random_numbers;

}  // namespace

LevelPlay level_play(int elo) {
  if (elo <= LEVEL_ELO_MIN) return level_rows[0].play;
  if (elo >= LEVEL_ELO_MAX) return level_rows[level_row_count - 1].play;
  int r = 1;
  while (level_rows[r].elo < elo) ++r;
  const LevelRow& low = level_rows[r - 1];
  const LevelRow& high = level_rows[r];
  if (elo == high.elo) return high.play;
  const double t = static_cast<double>(elo - low.elo) / (high.elo - low.elo);
  LevelPlay p;
  p.nodes = nodes_between(low.play.nodes, high.play.nodes, t);
  // The candidates of the lower row, until the higher row's.
  p.candidates = t < 1.0 ? low.play.candidates : high.play.candidates;
  p.spread = between(low.play.spread, high.play.spread, t);
  p.worst = between(low.play.worst, high.play.worst, t);
  p.oversight = between(low.play.oversight, high.play.oversight, t);
  return p;
}

int choose_candidate(const int16_t* scores, int count, const LevelPlay& play, double uniform) {
  if (count <= 1 || play.spread <= 0) return 0;
  // A mate is no choice to make: it is played, as a mate against the
  // engine is avoided when something else is left.
  if (is_mate_score(scores[0]) && scores[0] > 0) return 0;
  double weights[64];
  const int n = count < 64 ? count : 64;
  double total = 0;
  for (int k = 0; k < n; ++k) {
    const int below = scores[0] - scores[k];
    const bool allowed = k == 0 || (below <= play.worst && !is_mate_score(scores[k]));
    weights[k] = allowed ? std::exp(-static_cast<double>(below) / play.spread) : 0.0;
    total += weights[k];
  }
  double target = uniform * total;
  for (int k = 0; k < n; ++k) {
    if (target < weights[k]) return k;
    target -= weights[k];
  }
  return 0;
}

double level_random() { return level_random_numbers.next(); }
