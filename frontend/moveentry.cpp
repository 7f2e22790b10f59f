#include "frontend/moveentry.h"

#include <cstdio>
#include <cstring>

#include "board/attack.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/settings.h"
#include "board/state.h"
#include "board/tables.h"
#include "frontend/display.h"
#include "frontend/input.h"
#include "frontend/mainloop.h"
#include "frontend/uci.h"
#include "search/clock.h"

namespace {

// What a move played quietly needs for its take-back.
struct QuietMove {
  bool pending = false;
  MoveEntry entry{};
  UndoInfo undo{};
  int16_t ep_square = -1;
};
QuietMove quiet;

bool is_file_letter(char c) { return c >= 'a' && c <= 'h'; }
bool is_rank_digit(char c) { return c >= '1' && c <= '8'; }

// 1 for king-side castling (o-o), 2 for queen-side (o-o-o), written with
// the letter o in either case or with zeros; 0 for any other word.
int castling_word(const char* w) {
  const bool zeros = w[0] == '0';
  auto is_o = [zeros](char c) { return zeros ? c == '0' : (c == 'o' || c == 'O'); };
  if (!is_o(w[0]) || w[1] != '-' || !is_o(w[2])) return 0;
  if (w[3] == 0) return 1;
  if (w[3] == '-' && is_o(w[4]) && w[5] == 0) return 2;
  return 0;
}

// The GUI is told about every coordinate move it sent that is not played.
void tell_gui_illegal(const char* word, EntryMode mode) {
  if (xboard_mode && !uci_mode && mode == EntryMode::PLAY && looks_like_move(word))
    std::printf("Illegal move: %s\n", word);
}

void refuse_move(const char* word, EntryMode mode) {
  print_console_line("Illegal Move!!");
  tell_gui_illegal(word, mode);
}

// The kind a promotion letter names; NO_PIECE for any other character.
PieceKind promotion_letter_kind(char c) {
  const PieceKind kind = kind_of_letter(c);
  return kind == PAWN || kind == KING ? NO_PIECE : kind;
}

// A word split into the text of a move's squares and the promotion it
// names: e7e8n, e8=N and e:d8n name the knight, and so does exd8=N, the
// capture written as players write a promotion. `kind` is NO_PIECE when
// the word names none.
struct MoveWord {
  char base[LINE_BUFFER_SIZE];
  PieceKind kind;
};

MoveWord split_move_word(const char* word) {
  MoveWord w{};
  std::size_t n = std::strlen(word);
  if (n >= LINE_BUFFER_SIZE) n = LINE_BUFFER_SIZE - 1;
  if (n >= 3) w.kind = promotion_letter_kind(word[n - 1]);
  if (w.kind != NO_PIECE) {
    --n;
    if (word[n - 1] == '=') --n;
  }
  std::memcpy(w.base, word, n);
  w.base[n] = 0;
  if (w.kind != NO_PIECE && n == 4 && is_file_letter(w.base[0]) && w.base[1] == 'x' &&
      is_file_letter(w.base[2]) && is_rank_digit(w.base[3]))
    w.base[1] = ':';
  return w;
}

// Whether a generated move's texts, written by move_to_text without a
// promotion letter, fit the word.
bool fits(const MoveWord& w, const MoveEntry& e) {
  const PieceKind promoted = promotion_of(e);
  const PieceKind wanted = promoted != NO_PIECE && w.kind == NO_PIECE ? QUEEN : w.kind;
  if (promoted != wanted) return false;
  return std::strcmp(w.base, move_text) == 0 || std::strcmp(w.base, alt_text) == 0 ||
         std::strcmp(w.base, short_text) == 0;
}

}  // namespace

bool looks_like_move(const char* word) {
  if (!is_file_letter(word[0]) || !is_rank_digit(word[1]) || !is_file_letter(word[2]) ||
      !is_rank_digit(word[3]))
    return false;
  if (word[4] == 0) return true;
  return std::strchr("qrbnQRBN", word[4]) != nullptr && word[5] == 0;
}

int parse_user_move(const char* word, EntryMode mode, PackedMove* played) {
  if (played) *played = 0;
  if (mode == EntryMode::TAKE_BACK_QUIET) {
    if (quiet.pending) {
      take_back_move(position, player_side, quiet.entry, quiet.undo);
      position.ep_square = quiet.ep_square;
      quiet.pending = false;
    }
    return 0;
  }

  const MoveWord split = split_move_word(word);
  const int castling = castling_word(word);

  // Move entry generates at ply 2; a stale ply_start[2] must not send the
  // list past its end.
  if (ply_start[2] < 0 || ply_start[2] > MOVE_ARRAY_GUARD) ply_start[2] = 0;
  generate_moves(position, 2, player_side);
  int matches = 0;
  int match = -1;
  for (int i = ply_start[2]; i < ply_start[3]; ++i) {
    const MoveEntry& e = move_list[i];
    const bool castle_entry = (e.flags & MF_CASTLE) != 0;
    move_to_text(position, e.from, e.to, castle_entry, NO_PIECE);
    bool hit = fits(split, e);
    if (castling && castle_entry && (e.to > e.from) == (castling == 1)) hit = true;
    if (hit) {
      ++matches;
      match = i;
    }
  }
  if (matches > 1) {
    print_console_line("Ambiguous Move!");
    tell_gui_illegal(word, mode);
    return 0;
  }
  if (matches == 0) {
    tell_gui_illegal(word, mode);
    return 0;
  }
  const MoveEntry entry = move_list[match];
  // A king can only be taken when its side was left in check by switching
  // sides; such a move is refused like any other illegal one.
  if (position.last_game_index + 1 >= GAME_MOVES_MAX || position.piece_at[entry.to] == KING) {
    refuse_move(word, mode);
    return 0;
  }

  const MoveSideEffects before = save_side_effects(position);
  UndoInfo undo;
  play_move(position, player_side, entry, undo);
  if (is_attacked(position, position.piece_squares[player_side][0], opponent_of[player_side])) {
    take_back_move(position, player_side, entry, undo);
    restore_side_effects(position, before);
    refuse_move(word, mode);
    return 0;
  }

  if (mode == EntryMode::PLAY_QUIETLY) {
    quiet.pending = true;
    quiet.entry = entry;
    quiet.undo = undo;
    quiet.ep_square = before.ep_square;
    return 1;
  }

  if (entry.flags & MF_EN_PASSANT) show_board();
  GameRecordEntry& rec = position.game_record[position.last_game_index];
  rec.score = 0;
  rec.depth = 0;
  rec.nodes = 0;
  update_elapsed(true);
  rec.time = static_cast<int16_t>(elapsed > INT16_MAX ? INT16_MAX : elapsed);
  clock_left[player_side] -= elapsed;
  --moves_left[player_side];
  if (played) *played = pack_entry(entry);
  move_to_text(position, entry.from, entry.to, 0, promotion_of(entry));
  return 1;
}
