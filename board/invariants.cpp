#include "board/invariants.h"

#include <cstdio>
#include <cstdlib>

#include "board/occupancy.h"
#include "board/settings.h"
#include "board/state.h"
#include "board/tables.h"

namespace {

bool fail(char* why, std::size_t cap, const char* text, int a, int b) {
  if (cap > 0) std::snprintf(why, cap, "%s (%d, %d)", text, a, b);
  return false;
}

}  // namespace

bool board_invariants_hold(const Position& pos, char* why, std::size_t cap) {
  int16_t count[2] = {0, 0};
  int16_t mat[2] = {0, 0};
  int16_t pawns[2] = {0, 0};
  int16_t files[2][8] = {};
  uint32_t key = 0, lock = 0;
  for (int sq = 0; sq < 64; ++sq) {
    const int s = pos.side_at[sq];
    const int k = pos.piece_at[sq];
    for (int o = 0; o < 2; ++o)
      if (((pos.occupied[o] >> sq) & 1) != (s == o ? 1u : 0u)) return fail(why, cap, "occupied", sq, o);
    for (int o = 0; o < 2; ++o)
      for (int kind = NO_PIECE; kind <= KING; ++kind)
        if (((pos.kind_squares[o][kind] >> sq) & 1) != (s == o && k == kind ? 1u : 0u))
          return fail(why, cap, "kind_squares", sq, o * 8 + kind);
    if (s == NEUTRAL) {
      if (k != NO_PIECE) return fail(why, cap, "piece on an empty square", sq, k);
      continue;
    }
    if (s != WHITE && s != BLACK) return fail(why, cap, "bad side code", sq, s);
    if (k < PAWN || k > KING) return fail(why, cap, "bad piece kind", sq, k);
    // A pawn reaching its last rank has become the piece its move named.
    if (k == PAWN && (sq < 8 || sq >= 56)) return fail(why, cap, "pawn on a last rank", sq, s);
    const int i = pos.list_index[sq];
    if (i < 0 || i > 15) return fail(why, cap, "list index out of range", sq, i);
    if (pos.piece_squares[s][i] != sq) return fail(why, cap, "list entry does not point back", sq, i);
    if ((k == KING) != (i == 0)) return fail(why, cap, "king not at list entry 0", sq, i);
    if (k != KING) ++count[s];
    mat[s] = static_cast<int16_t>(mat[s] + piece_value[k]);
    if (k == PAWN) {
      pawns[s] = static_cast<int16_t>(pawns[s] + 100);
      ++files[s][sq % 8];
    }
    key ^= zobrist[s][k][sq].key;
    lock ^= zobrist[s][k][sq].lock;
  }
  for (int s = 0; s < 2; ++s) {
    if (pos.non_king_count[s] != count[s]) return fail(why, cap, "non_king_count", pos.non_king_count[s], count[s]);
    for (int i = 0; i <= pos.non_king_count[s]; ++i) {
      const int sq = pos.piece_squares[s][i];
      if (sq < 0 || sq > 63) return fail(why, cap, "list square out of range", s, i);
      if (pos.side_at[sq] != s) return fail(why, cap, "list entry on a square of another side", s, sq);
      if (pos.list_index[sq] != i) return fail(why, cap, "list_index disagrees", sq, i);
    }
    if (pos.material[s] != mat[s]) return fail(why, cap, "material", pos.material[s], mat[s]);
    if (pos.pawn_material[s] != pawns[s]) return fail(why, cap, "pawn_material", pos.pawn_material[s], pawns[s]);
    for (int f = 0; f < 8; ++f)
      if (pos.pawns_on_file[s][f] != files[s][f]) return fail(why, cap, "pawns_on_file", s, f);
  }
  if (hash_enabled) {
    if (pos.position_key != key) return fail(why, cap, "position_key", 0, 0);
    if (pos.position_lock != lock) return fail(why, cap, "position_lock", 0, 0);
  }
  if (pos.ep_square < -1 || pos.ep_square > 63) return fail(why, cap, "ep_square", pos.ep_square, 0);
  if (pos.last_game_index < -1 || pos.last_game_index >= GAME_RECORD_SIZE)
    return fail(why, cap, "last_game_index", pos.last_game_index, 0);
  // -1: no capture or pawn move since the game's first position.
  if (pos.last_irreversible < -1 || pos.last_irreversible > pos.last_game_index)
    return fail(why, cap, "last_irreversible", pos.last_irreversible, pos.last_game_index);
  if (player_side < WHITE || player_side > BLACK || computer_side < WHITE || computer_side > BLACK)
    return fail(why, cap, "side", player_side, computer_side);
  return true;
}

void assert_board_invariants(const Position& pos, const char* where) {
  char why[160];
  if (!board_invariants_hold(pos, why, sizeof why)) {
    std::fprintf(stderr, "board invariant broken at %s: %s\n", where, why);
    std::abort();
  }
}
