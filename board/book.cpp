#include "board/book.h"

BookLine* book_lines = nullptr;

void load_book() { load_book_file(BOOK_FILE_NAME); }
void load_book_file(const char*) {}
int read_book_move(std::FILE*, PackedMove*, Side) { return -1; }
void choose_book_move() {}
void book_off() { book_lines = nullptr; }
