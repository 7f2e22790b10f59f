#include "board/perft.h"

#include <cinttypes>
#include <cstdio>

#include "board/attack.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/state.h"
#include "board/tables.h"

uint64_t perft_count(Position& pos, Side side, int depth, int ply) {
  if (depth <= 0) return 1;
  generate_moves(pos, ply, side);
  const Side xside = opponent_of[side];
  uint64_t total = 0;
  const int last = ply_start[ply + 1];
  for (int i = ply_start[ply]; i < last; ++i) {
    const MoveEntry& e = move_list[i];
    // Only a position whose side not to move is in check offers this.
    if (pos.piece_at[e.to] == KING) continue;
    UndoInfo undo;
    play_move(pos, side, e, undo);
    if (!is_attacked(pos, pos.piece_squares[side][0], xside))
      total += depth == 1 ? 1 : perft_count(pos, xside, depth - 1, ply + 1);
    take_back_move(pos, side, e, undo);
  }
  return total;
}

void perft_command(Position& pos, int depth) {
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  if (depth > 3) depth = 3;
#endif
  if (depth < 1 || depth > 10) return;
  // Every ply of the tree takes one more game-record entry.
  if (pos.last_game_index + depth >= GAME_RECORD_SIZE) return;
  const Side side = side_on_move(pos);
  const Side xside = opponent_of[side];
  // The tree's moves change these; the position is to be left as it was.
  const MoveSideEffects saved = save_side_effects(pos);

  ply_start[1] = 0;
  generate_moves(pos, 1, side);
  uint64_t total = 0;
  for (int i = ply_start[1]; i < ply_start[2]; ++i) {
    const MoveEntry& e = move_list[i];
    if (pos.piece_at[e.to] == KING) continue;
    UndoInfo undo;
    play_move(pos, side, e, undo);
    const bool legal = !is_attacked(pos, pos.piece_squares[side][0], xside);
    const uint64_t count = legal ? (depth == 1 ? 1 : perft_count(pos, xside, depth - 1, 2)) : 0;
    take_back_move(pos, side, e, undo);
    if (!legal) continue;
    total += count;
    entry_to_text(pos, e);
    std::printf("%s: %" PRIu64 "\n", move_text, count);
  }
  std::printf("\nNodes searched: %" PRIu64 "\n", total);
  restore_side_effects(pos, saved);
}
