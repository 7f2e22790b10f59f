#include "book/book.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <unistd.h>

#include "board/state.h"
#include "board/tables.h"
#include "search/clock.h"
#include "search/select.h"

// The installed data folder as seen from the folder of the installed program
// (set by the build; "../share/veldrane" for the usual layout).
#ifndef VELDRANE_DATA_FROM_PROGRAM
#define VELDRANE_DATA_FROM_PROGRAM "../share/veldrane"
#endif

BookLine* book_lines = nullptr;

namespace {

constexpr PackedMove WHITE_SHORT = pack_move(4, 6);   // e1g1
constexpr PackedMove WHITE_LONG = pack_move(4, 2);    // e1c1
constexpr PackedMove BLACK_SHORT = pack_move(60, 62); // e8g8
constexpr PackedMove BLACK_LONG = pack_move(60, 58);  // e8c8

void free_lines(BookLine* line) {
  while (line) {
    BookLine* next = line->next;
    delete[] line->moves;
    delete line;
    line = next;
  }
}

// Skips to the end of the current text line.
void skip_text_line(std::FILE* file) {
  int c;
  do c = std::fgetc(file);
  while (c != '\n' && c != EOF);
}

bool is_file_letter(char c) { return c >= 'a' && c <= 'h'; }
bool is_rank_digit(char c) { return c >= '1' && c <= '8'; }

int square_of(char file, char rank) { return (file - 'a') + 8 * (rank - '1'); }

// Puts the pending moves in front of the list as a new line of play. A
// line that cannot be allocated is left out; the book still works.
void store_line(const PackedMove* moves, int n) {
  BookLine* line = new (std::nothrow) BookLine;
  PackedMove* copy = new (std::nothrow) PackedMove[n + 1];
  if (!line || !copy) {
    delete line;
    delete[] copy;
    return;
  }
  for (int i = 0; i < n; ++i) copy[i] = moves[i];
  copy[n] = 0;
  line->moves = copy;
  line->next = book_lines;
  book_lines = line;
}

bool readable(const char* path) { return access(path, R_OK) == 0; }

// Copies the text into path when it fits.
bool copy_path(char* path, std::size_t cap, const char* text) {
  const int len = std::snprintf(path, cap, "%s", text);
  return len > 0 && static_cast<std::size_t>(len) < cap;
}

}  // namespace

void book_off() {
  free_lines(book_lines);
  book_lines = nullptr;
}

void load_book() {
  char path[PATH_MAX];
  if (find_book_file(path, sizeof path)) load_book_file(path);
}

bool find_book_file(char* path, std::size_t cap) {
  if (cap == 0) return false;
  path[0] = 0;
  if (readable(BOOK_FILE_NAME)) return copy_path(path, cap, BOOK_FILE_NAME);
  char program[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", program, sizeof program - 1);
  if (n <= 0) return false;
  program[n] = 0;
  char* slash = std::strrchr(program, '/');
  if (!slash) return false;
  slash[1] = 0;  // the program's folder, with its slash
  char candidate[PATH_MAX];
  for (const char* folder : {VELDRANE_DATA_FROM_PROGRAM, ""}) {
    const int len = std::snprintf(candidate, sizeof candidate, "%s%s%s%s", program, folder,
                                  folder[0] ? "/" : "", BOOK_FILE_NAME);
    if (len > 0 && static_cast<std::size_t>(len) < sizeof candidate && readable(candidate))
      return copy_path(path, cap, candidate);
  }
  return false;
}

void load_book_file(const char* path) {
  std::FILE* file = std::fopen(path, "r");
  if (!file) return;
  book_off();
  PackedMove pending[BOOK_LINE_MAX];
  int n = 0;
  bool dropped = false;  // the pending line held a token that is no move
  Side side = WHITE;
  for (;;) {
    PackedMove m = 0;
    const int r = read_book_move(file, &m, side);
    if (r == -1) break;
    if (r == 1 || r == BOOK_BAD_TOKEN) {
      if (r == BOOK_BAD_TOKEN) dropped = true;
      // Moves beyond the longest line the reader holds are left out.
      else if (n < BOOK_LINE_MAX) pending[n++] = m;
      side = opponent_of[side];
    } else {
      if (n > 0 && !dropped) store_line(pending, n);
      n = 0;
      dropped = false;
      side = WHITE;
    }
  }
  std::fclose(file);
}

int read_book_move(std::FILE* file, PackedMove* move_out, Side side) {
  char token[BOOK_TOKEN_MAX + 1];
  int length = 0;
  bool too_long = false;
  int c;
  do c = std::fgetc(file);
  while (c == ' ');
  int last = c;
  if (c != '\n' && c != EOF) {
    token[length++] = static_cast<char>(c);
    for (;;) {
      last = std::fgetc(file);
      if (last == ' ' || last == '\n' || last == EOF) break;
      if (length < BOOK_TOKEN_MAX)
        token[length++] = static_cast<char>(last);
      else
        too_long = true;
    }
  }
  if (last == EOF) return -1;
  // A file written with CR LF line ends reads the same as one with LF.
  if (length > 0 && token[length - 1] == '\r') --length;
  token[length] = 0;

  if ((length > 0 && token[0] == '!') || length < 2) {
    if (last != '\n') skip_text_line(file);
    return 0;
  }
  if (too_long) return BOOK_BAD_TOKEN;
  if (token[0] == 'o') {
    const bool long_side = length >= 5 && token[4] == 'o';
    if (side == BLACK)
      *move_out = long_side ? BLACK_LONG : BLACK_SHORT;
    else
      *move_out = long_side ? WHITE_LONG : WHITE_SHORT;
    return 1;
  }
  if (length != 4 || !is_file_letter(token[0]) || !is_rank_digit(token[1]) ||
      !is_file_letter(token[2]) || !is_rank_digit(token[3]))
    return BOOK_BAD_TOKEN;
  *move_out = pack_move(square_of(token[0], token[1]), square_of(token[2], token[3]));
  return 1;
}

void choose_book_move(const Position& pos) {
  std::srand(static_cast<unsigned>(interval_start));
  unsigned best = 0;
  PackedMove choice = 0;
  const int played = pos.last_game_index + 1;
  for (const BookLine* line = book_lines; line; line = line->next) {
    int i = 0;
    while (i < played && line->moves[i] != 0 && line->moves[i] == pos.game_record[i].move) ++i;
    if (i < played || line->moves[i] == 0) continue;
    const unsigned r = static_cast<unsigned>(std::rand());
    if (r > best) {
      best = r;
      choice = line->moves[i];
      hint_move = line->moves[i + 1];
    }
  }
  const int first = ply_start[1];
  const int last = ply_start[2] - 1;
  if (last < first) {
    book_off();
    return;
  }
  for (int i = first; i <= last; ++i)
    if (pack_entry(move_list[i]) == choice) move_list[i].score = 0;
  pick_best(first, last);
  // Every generated ordering score is negative: a front entry still
  // below 0 means no line of the book continues this game.
  if (move_list[first].score < 0) book_off();
}
