// Making and taking back moves, with incremental bookkeeping.
#pragma once

#include "board/state.h"
#include "board/tables.h"
#include "board/types.h"

// What play_move hands back for take_back_move.
struct UndoInfo {
  PieceKind captured_kind;
  Side captured_side;
  PieceKind mover;  // the kind that moved, a pawn for a promotion
  int16_t from_score;
  int16_t to_score;
  // The en-passant square before the move, which taking it back restores:
  // the side to move keeps its chance after a move tried and taken back.
  int16_t ep_square;
  // The hash words before the move: taking it back restores them instead
  // of hashing the pieces out again.
  uint32_t key;
  uint32_t lock;
};

void play_move(Position& pos, Side side, const MoveEntry& entry, UndoInfo& undo);
// play_move without writing the position after the move into
// position_history: for the search, below the plies at which it tests
// repetitions, where no repetition test reads that entry before a move
// made at a shallower ply writes it again. The fifty-move base is kept as
// by play_move.
void play_move_unstamped(Position& pos, Side side, const MoveEntry& entry, UndoInfo& undo);
void take_back_move(Position& pos, Side side, const MoveEntry& entry, const UndoInfo& undo);

// Moves the pieces listed after the one on `sq` one place up the list of
// `side`, over it; the list's last place is left as it was.
inline void close_list_gap(Position& pos, Side side, int sq) {
  int16_t* list = pos.piece_squares[side];
  const int last = pos.non_king_count[side];
  for (int i = pos.list_index[sq]; i < last; ++i) {
    const int16_t next = list[i + 1];
    list[i] = next;
    pos.list_index[next] = static_cast<int16_t>(i);
  }
}

// What a pawn of `side` capturing from file f to file g does to the
// positional part, from the pawn files before the capture.
inline int16_t pawn_file_change_delta(const Position& pos, Side side, int f, int g) {
  const int n_from = pos.pawns_on_file[side][f];
  const int n_to = pos.pawns_on_file[side][g] + 1;
  if (n_to > n_from) return -15;
  if (n_to < n_from) return 15;
  // The file beyond g is neither f nor g: the capture does not change it.
  if (g == 0 || g == 7 || pos.pawns_on_file[side][2 * g - f] == 0) return -15;
  return 0;
}

// The material, pawn material and positional_delta that play_move would
// leave after a move that is neither castling nor en passant, worked out
// without making it. Inline, so that the search keeps it in registers.
struct MoveBalance {
  int16_t material[2];
  int16_t pawn_material[2];
  int16_t positional_delta;
};
inline MoveBalance balance_after(const Position& pos, Side side, const MoveEntry& entry) {
  const Side xside = opponent_of[side];
  MoveBalance b{{pos.material[0], pos.material[1]}, {pos.pawn_material[0], pos.pawn_material[1]}, 0};
  const int from = entry.from;
  const int to = entry.to;
  if (pos.side_at[to] != NEUTRAL) {
    const int ck = pos.piece_at[to];
    if (ck == PAWN) b.pawn_material[xside] = static_cast<int16_t>(b.pawn_material[xside] - 100);
    if (pos.piece_at[from] == PAWN) b.positional_delta = pawn_file_change_delta(pos, side, file_of[from], file_of[to]);
    b.material[xside] = static_cast<int16_t>(b.material[xside] - piece_value[ck]);
    b.positional_delta = static_cast<int16_t>(b.positional_delta + pos.square_score[to]);
  }
  if (entry.flags & MF_PROMOTE) {
    const int kind = promotion_of(entry);
    b.material[side] = static_cast<int16_t>(b.material[side] + piece_value[kind] - piece_value[PAWN]);
    b.pawn_material[side] = static_cast<int16_t>(b.pawn_material[side] - 100);
    b.positional_delta = static_cast<int16_t>(b.positional_delta - pos.square_score[from]);
  }
  return b;
}

// What play_move and take_back_move together leave changed, for a move
// that is accounted for without being made (neither castling nor en
// passant; `balance` from balance_after): a captured piece goes last in its
// list, a queen promotion stays noted, and the move's own traces (last_to,
// positional_delta) are as after taking it back; the en-passant square, which
// a take-back restores, stays as it is.
// The record entry and position stamp past the end, which only the move's
// own search would read, are left alone.
inline void leave_trace_of_move(Position& pos, Side side, const MoveEntry& entry, const MoveBalance& balance) {
  const int to = entry.to;
  const Side cs = pos.side_at[to];
  if (cs != NEUTRAL) {
    close_list_gap(pos, cs, to);
    const int n = pos.non_king_count[cs];
    pos.piece_squares[cs][n] = static_cast<int16_t>(to);
    pos.list_index[to] = static_cast<int16_t>(n);
  } else {
    pos.list_index[to] = pos.list_index[entry.from];  // unread while the square is empty
  }
  if ((entry.flags & MF_PROMOTE) && promotion_of(entry) == QUEEN) pos.queen_total[side] = 1;
  pos.last_to = static_cast<int16_t>(to);
  pos.positional_delta = balance.positional_delta;
}
enum class EnPassantMode { remove, restore };
void en_passant_fixup(Position& pos, Square from, Square to, EnPassantMode mode, Side captured_side);
void hash_move_piece(Position& pos, Side side, PieceKind kind, Square from, Square to);
void undo_castling(Position& pos, Side side, Square king_from, Square king_to);
// Takes back game_record[last_game_index] on the board, for "undo" and
// "remove" (undo_last_move, frontend/game.h). An en-passant capture is
// recognised from the board and the record; a promotion by
// recorded_promotion, so a queen whose entry is marked RF_FLAGS_UNKNOWN goes
// back as a queen. Returns the side whose move it was, or NEUTRAL when
// there was nothing to take back. The en-passant square becomes the one of
// the position it leaves (en_passant_square_of_record).
Side take_back_game_move(Position& pos);

// The en-passant square of the position at the end of the game record: the
// square a double pawn step of its last move passed over, or with an empty
// record record_start_ep; -1 when there is none.
int16_t en_passant_square_of_record(const Position& pos);

// Marks a game-record entry whose generation flags are not known (a game
// read from a file). Move flags never use this bit.
constexpr uint16_t RF_FLAGS_UNKNOWN = 0x01;

// The kind a recorded move turned its pawn into, NO_PIECE when it promoted
// nothing or that is not known: without its flags only the promotion code
// of the move tells, and a queen promotion has none.
PieceKind recorded_promotion(const GameRecordEntry& e);

// The evaluation's piece counts that promotions change, for callers that
// must leave them as they were: a queen promotion's count stays after the
// move is taken back, and a replay takes back none of its moves.
struct PromotionTotals {
  int16_t knights[2], bishops[2], rooks[2], queens[2];
};
PromotionTotals save_promotion_totals(const Position& pos);
void restore_promotion_totals(Position& pos, const PromotionTotals& t);

// Everything making and taking back moves changes besides the position
// itself, for those that try moves outside the search (move entry, perft,
// the legality tests) and must leave the game exactly as it was.
struct MoveSideEffects {
  int16_t ep_square, last_to, positional_delta;
  PromotionTotals totals;
};
MoveSideEffects save_side_effects(const Position& pos);
void restore_side_effects(Position& pos, const MoveSideEffects& s);

// For a game record read from a file, with the board, castled and
// king_moves already loaded: recounts corner_moves from the record's moves,
// then replays the record from the initial position. When every move is
// found among the generated moves and the replay ends on the loaded board,
// the entries get their exact flags and 1 is returned; otherwise every entry
// is marked RF_FLAGS_UNKNOWN and 0 is returned. The position, the record's
// other fields and last_game_index are left as they were.
int infer_record_flags(Position& pos);
