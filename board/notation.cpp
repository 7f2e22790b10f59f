#include "board/notation.h"

#include <cstring>

#include "board/settings.h"
#include "board/state.h"

char move_text[8];
char alt_text[8];
char short_text[8];

namespace {
constexpr char FILE_LETTERS[] = "abcdefgh";
constexpr char RANK_DIGITS[] = "12345678";
constexpr char PIECE_LETTERS[] = " pnbrqk";

// The letter a promotion to `kind` is written with, 0 for none.
char promotion_letter(PieceKind kind) {
  if (kind < KNIGHT || kind > QUEEN) return 0;
  if (kind == QUEEN && !xboard_mode) return 0;
  return PIECE_LETTERS[kind];
}

void append_letter(char* text, char letter) {
  const std::size_t n = std::strlen(text);
  text[n] = letter;
  text[n + 1] = 0;
}

bool on_last_rank(Square sq) { return sq < 8 || sq >= 56; }
}  // namespace

void move_to_text(const Position& pos, Square from, Square to, int castling, PieceKind promoted) {
  if (from < 0 || from > 63 || to < 0 || to > 63) {
    move_text[0] = alt_text[0] = short_text[0] = 0;
    return;
  }
  const char ff = FILE_LETTERS[file_of[from]], fr = RANK_DIGITS[rank_of[from]];
  const char tf = FILE_LETTERS[file_of[to]], tr = RANK_DIGITS[rank_of[to]];
  const int kind = pos.piece_at[from];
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
  if (pos.side_at[to] == NEUTRAL) {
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

  if (const char p = promotion_letter(promoted)) {
    append_letter(move_text, p);
    append_letter(alt_text, p);
    append_letter(short_text, p);
  }
}

void entry_to_text(const Position& pos, const MoveEntry& e) {
  move_to_text(pos, e.from, e.to, e.flags & MF_CASTLE, promotion_of(e));
}

void packed_to_text(const Position& pos, PackedMove m) {
  const Square from = move_from(m), to = move_to(m);
  const bool promotes = pos.piece_at[from] == PAWN && on_last_rank(to);
  move_to_text(pos, from, to, 0, promotes ? promoted_kind(m) : NO_PIECE);
}

LineText start_line_text(const Position& pos) {
  LineText line{0};
  for (int sq = 0; sq < 64; ++sq)
    if (pos.piece_at[sq] == PAWN) line.pawns |= uint64_t{1} << sq;
  return line;
}

// A pawn taken en passant stays among the pawns, but no later move of the
// line starts from its square before another piece has gone there.
void line_move_to_text(const Position& pos, LineText& line, PackedMove m) {
  const Square from = move_from(m), to = move_to(m);
  const bool pawn = (line.pawns >> from) & 1;
  const bool promotes = pawn && on_last_rank(to);
  move_to_text(pos, from, to, 0, promotes ? promoted_kind(m) : NO_PIECE);
  line.pawns &= ~((uint64_t{1} << from) | (uint64_t{1} << to));
  if (pawn && !promotes) line.pawns |= uint64_t{1} << to;
}

PieceKind kind_of_letter(char c) {
  switch (c) {
    case 'p': case 'P': return PAWN;
    case 'n': case 'N': return KNIGHT;
    case 'b': case 'B': return BISHOP;
    case 'r': case 'R': return ROOK;
    case 'q': case 'Q': return QUEEN;
    case 'k': case 'K': return KING;
    default: return NO_PIECE;
  }
}
