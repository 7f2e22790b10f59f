// Playing strengths below the engine's full one, for people who want a
// game they can win: a level is a rating, and plays as a player of about
// that rating does. It looks less far ahead (a node limit on each move's
// search), chooses among its few best moves rather than always the best,
// more loosely the lower the level, and now and then overlooks what a
// deeper look shows (it chooses by the scores of its first, one-move look).
#pragma once

#include <cstdint>

// The ratings a level may have; the highest is the engine's full strength.
constexpr int LEVEL_ELO_MIN = 600;
constexpr int LEVEL_ELO_MAX = 2000;
constexpr int LEVEL_ELO_DEFAULT = 1500;

// How a level plays. The full strength's is the default: no node limit,
// the best move always.
struct LevelPlay {
  // The most nodes of each move's search beyond its first iteration; 0: no
  // limit.
  int32_t nodes = 0;
  // The variations searched to choose among.
  int16_t candidates = 1;
  // A candidate this many centipawns below the best is chosen e times
  // less often; 0: the best always.
  int16_t spread = 0;
  // Candidates further below the best than this are never chosen.
  int16_t worst = 0;
  // Of a thousand moves, how many are chosen by the first iteration's
  // scores, which see captures but no deeper threat.
  int16_t oversight = 0;

  bool weakens() const { return nodes > 0 || candidates > 1 || oversight > 0; }
};

// The play of the level of rating `elo`, LEVEL_ELO_MIN .. LEVEL_ELO_MAX
// (kept within them); LEVEL_ELO_MAX is the full strength's.
LevelPlay level_play(int elo);

// The index of the candidate a level plays, of `count` scored best first,
// given a random number in [0, 1): each within `worst` of the best is
// chosen with a weight falling by e for every `spread` centipawns below it.
int choose_candidate(const int16_t* scores, int count, const LevelPlay& play, double uniform);

// The engine's random numbers for its levels, in [0, 1): a new sequence
// each time the program starts.
double level_random();
