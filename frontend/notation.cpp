#include "frontend/notation.h"

#include <cstring>

#include "board/state.h"

char move_text[8];
char alt_text[8];
char short_text[8];

namespace {
constexpr char FILE_LETTERS[] = "abcdefgh";
constexpr char RANK_DIGITS[] = "12345678";
constexpr char PIECE_LETTERS[] = " pnbrqk";
}  // namespace

void move_to_text(Square from, Square to, int castling) {
  if (from < 0 || from > 63 || to < 0 || to > 63) {
    move_text[0] = alt_text[0] = short_text[0] = 0;
    return;
  }
  const char ff = FILE_LETTERS[file_of[from]], fr = RANK_DIGITS[rank_of[from]];
  const char tf = FILE_LETTERS[file_of[to]], tr = RANK_DIGITS[rank_of[to]];
  const int kind = piece_at[from];
  const char letter = kind >= NO_PIECE && kind <= KING ? PIECE_LETTERS[kind] : ' ';

  move_text[0] = ff;
  move_text[1] = fr;
  move_text[2] = tf;
  move_text[3] = tr;
  move_text[4] = 0;

  if (castling) {
    std::strcpy(alt_text, to > from ? "O-O" : "O-O-O");
  } else {
    alt_text[0] = letter;
    alt_text[1] = tf;
    alt_text[2] = tr;
    alt_text[3] = 0;
  }

  const char c = kind == PAWN ? ff : letter;
  short_text[0] = c;
  if (side_at[to] == NEUTRAL) {
    if (kind == PAWN) {
      short_text[1] = tr;
      short_text[2] = 0;
    } else {
      std::memcpy(short_text + 1, move_text, 5);
    }
  } else {
    short_text[1] = ':';
    short_text[2] = tf;
    short_text[3] = tr;
    short_text[4] = 0;
  }
}
