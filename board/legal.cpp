#include "board/legal.h"

#include "board/attack.h"
#include "board/history.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/state.h"
#include "board/tables.h"

namespace {

bool record_has_room(const Position& pos, int moves) { return pos.last_game_index + moves < GAME_RECORD_SIZE; }

// Whether the entry, played by `side`, leaves its king safe. Taking a king
// is never a legal move: such a position has no legal play.
bool keeps_king_safe(Position& pos, Side side, const MoveEntry& e) {
  if (pos.piece_at[e.to] == KING) return false;
  UndoInfo undo;
  play_move(pos, side, e, undo);
  const bool safe = !is_attacked(pos, pos.piece_squares[side][0], opponent_of[side]);
  take_back_move(pos, side, e, undo);
  return safe;
}

// The entry of `move` among the moves generated at `ply`, if it is legal.
const MoveEntry* legal_entry(Position& pos, Side side, PackedMove move, int ply) {
  for (int i = ply_start[ply]; i < ply_start[ply + 1]; ++i) {
    const MoveEntry& e = move_list[i];
    if (pack_entry(e) == move) return keeps_king_safe(pos, side, e) ? &e : nullptr;
  }
  return nullptr;
}

bool in_check(const Position& pos, Side side) { return is_attacked(pos, pos.piece_squares[side][0], opponent_of[side]) != 0; }

// Positions in which no sequence of legal moves mates either side: bare
// kings, a single minor piece, or one bishop each on squares of one colour.
bool dead_position(const Position& pos) {
  int minors = 0, knights = 0, colours = 0;
  int bishops[2] = {0, 0};
  for (int sq = 0; sq < 64; ++sq) {
    const int kind = pos.piece_at[sq];
    if (kind == NO_PIECE || kind == KING) continue;
    if (kind != KNIGHT && kind != BISHOP) return false;
    ++minors;
    if (kind == KNIGHT) {
      ++knights;
    } else {
      ++bishops[pos.side_at[sq]];
      colours |= 1 << ((file_of[sq] + rank_of[sq]) & 1);
    }
  }
  if (minors <= 1) return true;
  return knights == 0 && bishops[WHITE] == 1 && bishops[BLACK] == 1 && colours != 3;
}

}  // namespace

bool list_has_legal_move(Position& pos, Side side, int first, int end) {
  if (!record_has_room(pos, 1)) return false;
  const MoveSideEffects saved = save_side_effects(pos);
  bool found = false;
  for (int i = first; i < end && !found; ++i) found = keeps_king_safe(pos, side, move_list[i]);
  restore_side_effects(pos, saved);
  return found;
}

bool is_legal_move(Position& pos, Side side, const MoveEntry& e) {
  if (!record_has_room(pos, 1)) return false;
  const MoveSideEffects saved = save_side_effects(pos);
  const bool legal = keeps_king_safe(pos, side, e);
  restore_side_effects(pos, saved);
  return legal;
}

bool has_legal_move(Position& pos, Side side, int ply) {
  generate_moves(pos, ply, side);
  return list_has_legal_move(pos, side, ply_start[ply], ply_start[ply + 1]);
}

int legal_line_length(Position& pos, Side side, const PackedMove* line, int longest, int ply) {
  if (side != WHITE && side != BLACK) return 0;
  if (longest > MAX_PLY - 1 - ply) longest = MAX_PLY - 1 - ply;
  const int record_room = GAME_RECORD_SIZE - 2 - pos.last_game_index;
  if (longest > record_room) longest = record_room;
  const MoveSideEffects saved = save_side_effects(pos);
  MoveEntry played[MAX_PLY];
  UndoInfo undo[MAX_PLY];
  int walked = 0;
  Side mover = side;
  generate_moves(pos, ply, mover);
  while (walked < longest && line[walked + 1] != 0) {
    const MoveEntry* e = legal_entry(pos, mover, line[walked + 1], ply + walked);
    if (!e) break;
    played[walked] = *e;
    play_move(pos, mover, played[walked], undo[walked]);
    ++walked;
    mover = opponent_of[mover];
    // Nothing is legal after a mate or a stalemate.
    if (!has_legal_move(pos, mover, ply + walked)) break;
  }
  for (int i = walked - 1; i >= 0; --i) {
    mover = opponent_of[mover];
    take_back_move(pos, mover, played[i], undo[i]);
  }
  restore_side_effects(pos, saved);
  return walked;
}

Verdict verdict_on_board(Position& pos, Side to_move, int ply) {
  if (!has_legal_move(pos, to_move, ply)) return in_check(pos, to_move) ? CHECKMATE : STALEMATE;
  if (repetition_count(pos) >= 2) return THREEFOLD;
  if (pos.last_game_index - pos.last_irreversible >= 100) return FIFTY_MOVES;
  if (dead_position(pos)) return DEAD_POSITION;
  return PLAY_ON;
}

bool is_draw(Verdict v) { return v != PLAY_ON && v != CHECKMATE; }

const char* draw_reason(Verdict v) {
  switch (v) {
    case STALEMATE: return "Stalemate";
    case THREEFOLD: return "Draw by repetition";
    case FIFTY_MOVES: return "50 move rule";
    case DEAD_POSITION: return "Insufficient material";
    default: return "";
  }
}
