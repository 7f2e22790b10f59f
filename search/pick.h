// Picking the next move to search from a node's list: the remaining move
// of the highest ordering score, the first of them in the list on a tie.
// The scores are copied once into a packed array, so that each pick looks
// at eight of them at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "board/movegen.h"
#include "board/state.h"
#include "board/types.h"

// The packed scores are read in blocks of this many, past the last one.
constexpr int PICK_BLOCK = 8;
constexpr int PICK_CAPACITY = MAX_MOVES_PER_POSITION + PICK_BLOCK;

// Copies the scores of list[0 .. n) and fills the block after them with
// the lowest score: on a tie, the real score before it is found first.
// `readable` entries from list on may be read, n <= readable. False when
// n does not fit: the caller then picks from the list itself.
inline bool load_pick_scores(const MoveEntry* list, int n, int readable, int16_t* scores) {
  if (n < 0 || n > MAX_MOVES_PER_POSITION || n > readable) return false;
  int k = 0;
#if defined(__SSE2__)
  static_assert(sizeof(MoveEntry) == 8 && offsetof(MoveEntry, score) == 4);
  // Two entries a register; the score is the low half of each odd word.
  const float* words = reinterpret_cast<const float*>(list);
  for (; k < n && k + PICK_BLOCK <= readable; k += PICK_BLOCK) {
    const __m128 a = _mm_loadu_ps(words + 2 * k);
    const __m128 b = _mm_loadu_ps(words + 2 * k + 4);
    const __m128 c = _mm_loadu_ps(words + 2 * k + 8);
    const __m128 d = _mm_loadu_ps(words + 2 * k + 12);
    __m128i low = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
    __m128i high = _mm_castps_si128(_mm_shuffle_ps(c, d, _MM_SHUFFLE(3, 1, 3, 1)));
    low = _mm_srai_epi32(_mm_slli_epi32(low, 16), 16);
    high = _mm_srai_epi32(_mm_slli_epi32(high, 16), 16);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(scores + k), _mm_packs_epi32(low, high));
  }
#endif
  for (; k < n; ++k) scores[k] = list[k].score;
  for (k = n; k < n + PICK_BLOCK; ++k) scores[k] = INT16_MIN;
  return true;
}

// The index of the first highest score among scores[k .. n), k < n, of an
// array filled by load_pick_scores.
inline int pick_best(const int16_t* scores, int k, int n) {
#if defined(__SSE2__)
  __m128i top = _mm_loadu_si128(reinterpret_cast<const __m128i*>(scores + k));
  for (int b = k + PICK_BLOCK; b < n; b += PICK_BLOCK)
    top = _mm_max_epi16(top, _mm_loadu_si128(reinterpret_cast<const __m128i*>(scores + b)));
  top = _mm_max_epi16(top, _mm_shuffle_epi32(top, 0x4E));
  top = _mm_max_epi16(top, _mm_shuffle_epi32(top, 0xB1));
  top = _mm_max_epi16(top, _mm_shufflelo_epi16(top, 0xB1));
  const __m128i wanted = _mm_set1_epi16(static_cast<int16_t>(_mm_cvtsi128_si32(top)));
  for (int b = k;; b += PICK_BLOCK) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(scores + b));
    const int hits = _mm_movemask_epi8(_mm_cmpeq_epi16(block, wanted));
    if (hits != 0) return b + __builtin_ctz(static_cast<unsigned>(hits)) / 2;
  }
#else
  int top = k;
  for (int j = k + 1; j < n; ++j)
    if (scores[j] > scores[top]) top = j;
  return top;
#endif
}

// The index of the first highest score among list[i .. end), i < end.
inline int pick_best_in_list(const MoveEntry* list, int i, int end) {
  int top = i;
  for (int j = i + 1; j < end; ++j)
    if (list[j].score > list[top].score) top = j;
  return top;
}

// Brings the entry of the highest score among move_list[i .. end) to i, for
// i = first, first + 1, ... in turn. The scores of a long list are copied
// once into a packed array on the node's stack frame (a short list is
// quicker to scan than to copy); `pack` false scans the list every time.
class NextMove {
 public:
  NextMove(int first, int end, bool pack = true)
      : first_(first),
        end_(end),
        packed_(pack && end - first > PICK_BLOCK &&
                load_pick_scores(move_list + first, end - first, MOVE_LIST_SIZE - first, keys_)) {}

  void bring(int i) {
    const int top = packed_ ? first_ + pick_best(keys_, i - first_, end_ - first_) : pick_best_in_list(move_list, i, end_);
    if (top == i) return;
    const MoveEntry t = move_list[i];
    move_list[i] = move_list[top];
    move_list[top] = t;
    if (packed_) keys_[top - first_] = keys_[i - first_];
  }

 private:
  int first_, end_;
  bool packed_;
  alignas(16) int16_t keys_[PICK_CAPACITY];
};
