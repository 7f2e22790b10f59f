// The opening-book reader fed arbitrary file contents, then asked for a move.
#include <cstddef>
#include <cstdint>

#include "board/movegen.h"
#include "board/state.h"
#include "book/book.h"
#include "search/select.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz_init();
  fuzz_new_game();
  fuzz_write_file("fuzz.book", data, size);
  load_book_file("fuzz.book");
  ply_start[1] = 0;
  generate_moves(position, 1, player_side);
  if (book_lines) choose_book_move(position);
  book_off();
  fuzz_check_state("after the book");
  return 0;
}
