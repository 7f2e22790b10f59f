// Opening book: lines of play read from "veldrane.book".
#pragma once

#include <cstdio>

#include "board/types.h"

struct Position;  // board/state.h

constexpr int BOOK_LINE_MAX = 99;
constexpr int BOOK_TOKEN_MAX = 98;
constexpr const char* BOOK_FILE_NAME = "veldrane.book";

struct BookLine {
  BookLine* next;
  PackedMove* moves;  // the line's moves, ended by 0
};

// First line, or null when there is no book or the book is off.
extern BookLine* book_lines;

// Reads the book found by find_book_file; with none, the book stays as it was.
void load_book();
// Loads from a named file.
void load_book_file(const char* path);
// Where the book is looked for, in this order: BOOK_FILE_NAME in the working
// directory, in the installed data folder (found from the program's own
// place, so that a moved installation still finds it) and beside the
// program. Writes the first that exists into path; false when none does.
bool find_book_file(char* path, std::size_t cap);
// read_book_move's result for a token that is no move (not four letters
// and digits a-h 1-8, no castling token, or longer than BOOK_TOKEN_MAX):
// the line of play holding it is left out of the book.
constexpr int BOOK_BAD_TOKEN = 2;

// -1 at end of file, 0 for a comment or the end of a line of play, 1 for a
// move, BOOK_BAD_TOKEN for a token that is no move.
int read_book_move(std::FILE* file, PackedMove* move_out, Side side);
void choose_book_move(const Position& pos);
// Switches the book off and frees its lines.
void book_off();
