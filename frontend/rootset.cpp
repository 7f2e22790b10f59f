#include "frontend/rootset.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "board/legal.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/ordering.h"
#include "board/state.h"
#include "frontend/game.h"
#include "frontend/input.h"

int list_legal_moves(PackedMove* out) {
  // Trying the moves leaves traces in the position that the search would
  // read, so it is put back whole.
  static Position saved;
  saved = position;
  const PackedMove saved_order = ordering.order_move;
  const Side side = side_on_move(position);
  int count = 0;
  generate_moves(position, 2, side);
  for (int i = ply_start[2]; i < ply_start[3] && count < ROOT_MOVE_SET_SIZE; ++i)
    if (is_legal_move(position, side, move_list[i])) out[count++] = pack_entry(move_list[i]);
  position = saved;
  ordering.order_move = saved_order;
  return count;
}

namespace {

// The legal move the coordinate word names (e2e4, e1g1, e7e8q), in any
// letter case; 0 for none.
PackedMove legal_move_named(const char* word, const PackedMove* legal, int count) {
  char lower[16];
  std::size_t n = 0;
  for (; word[n] && n + 1 < sizeof lower; ++n) lower[n] = static_cast<char>(std::tolower(static_cast<unsigned char>(word[n])));
  lower[n] = 0;
  if (word[n]) return 0;
  for (int i = 0; i < count; ++i) {
    packed_to_text(position, legal[i]);
    if (std::strcmp(move_text, lower) == 0) return legal[i];
  }
  return 0;
}


bool in_set(const SearchLimits& limits, PackedMove m) {
  for (int i = 0; i < limits.root_set_count; ++i)
    if (limits.root_set[i] == m) return true;
  return false;
}

void add_to_set(SearchLimits& limits, PackedMove m) {
  if (!in_set(limits, m) && limits.root_set_count < ROOT_MOVE_SET_SIZE) limits.root_set[limits.root_set_count++] = m;
}

void remove_from_set(SearchLimits& limits, PackedMove m) {
  for (int i = 0; i < limits.root_set_count; ++i)
    if (limits.root_set[i] == m) {
      limits.root_set[i] = limits.root_set[--limits.root_set_count];
      return;
    }
}

// The xboard set and the position it was given in.
struct ExcludedMoves {
  SearchLimits set;
  uint32_t key = 0, lock = 0;
  int16_t last_index = -1, side = -1;
};
ExcludedMoves excluded;

bool set_is_for_this_position() {
  return excluded.key == position.position_key && excluded.lock == position.position_lock &&
         excluded.last_index == position.last_game_index && excluded.side == side_on_move(position);
}

}  // namespace

void read_searchmoves(const char* p, bool (*is_go_word)(const char* word), SearchLimits& limits) {
  char word[128];
  static PackedMove legal[ROOT_MOVE_SET_SIZE];
  int count = -1;
  bool reading = false;
  while (next_word(p, word, sizeof word)) {
    if (std::strcmp(word, "searchmoves") == 0) {
      reading = true;
      limits.root_moves = RootMoves::ONLY;
      continue;
    }
    if (is_go_word(word)) {
      reading = false;
      continue;
    }
    if (!reading) continue;
    if (count < 0) count = list_legal_moves(legal);
    const PackedMove m = legal_move_named(word, legal, count);
    if (m == 0)
      std::printf("info string searchmoves: %s is no legal move here; left out\n", word);
    else
      add_to_set(limits, m);
  }
}

void clear_excluded_moves() { excluded.set = SearchLimits{}; }

bool exclude_command(const char* arg, bool exclude) {
  char word[128];
  const char* p = arg;
  if (!next_word(p, word, sizeof word)) {
    std::printf("Error (%s needs a move or \"all\"): %s\n", exclude ? "exclude" : "include", exclude ? "exclude" : "include");
    return false;
  }
  if (!set_is_for_this_position()) clear_excluded_moves();
  SearchLimits& s = excluded.set;
  if (std::strcmp(word, "all") == 0) {
    s.root_moves = exclude ? RootMoves::ONLY : RootMoves::ALL;
    s.root_set_count = 0;
  } else {
    static PackedMove legal[ROOT_MOVE_SET_SIZE];
    const int count = list_legal_moves(legal);
    const PackedMove m = legal_move_named(word, legal, count);
    if (m == 0) {
      std::printf("Illegal move: %s\n", word);
      return false;
    }
    if (s.root_moves == RootMoves::ALL && exclude) s.root_moves = RootMoves::ALL_BUT;
    if ((s.root_moves == RootMoves::ALL_BUT) == exclude)
      add_to_set(s, m);
    else
      remove_from_set(s, m);
    if (s.root_moves == RootMoves::ALL_BUT && s.root_set_count == 0) s.root_moves = RootMoves::ALL;
  }
  excluded.key = position.position_key;
  excluded.lock = position.position_lock;
  excluded.last_index = position.last_game_index;
  excluded.side = side_on_move(position);
  return true;
}

void apply_excluded_moves(SearchLimits& limits, bool for_move) {
  if (!set_is_for_this_position()) clear_excluded_moves();
  if (excluded.set.root_moves == RootMoves::ALL) return;
  if (for_move) {
    static PackedMove legal[ROOT_MOVE_SET_SIZE];
    const int count = list_legal_moves(legal);
    int allowed = 0;
    for (int i = 0; i < count; ++i)
      if (in_set(excluded.set, legal[i]) == (excluded.set.root_moves == RootMoves::ONLY)) ++allowed;
    if (allowed == 0) return;
  }
  limits.root_moves = excluded.set.root_moves;
  limits.root_set_count = excluded.set.root_set_count;
  for (int i = 0; i < excluded.set.root_set_count; ++i) limits.root_set[i] = excluded.set.root_set[i];
}
