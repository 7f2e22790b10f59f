// The front end's side of the search's interface (search/hooks.h).
#include "search/hooks.h"

#include "book/book.h"
#include "frontend/announce.h"
#include "frontend/searchinput.h"
#include "frontend/uci.h"

namespace {

bool book_is_on() { return book_lines != nullptr; }

// Only a UCI GUI is told which root move the search is on.
void root_move_started(PackedMove move, int number) {
  if (uci_mode) print_uci_currmove(move, number);
}

}  // namespace

const SearchHooks search_hooks = {
    print_clock_line, print_thinking_line, announce_move, watch_input_during_search,
    book_is_on,       choose_book_move,   root_move_started,  print_variation_line,
};
