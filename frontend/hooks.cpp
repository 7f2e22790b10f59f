// The front end's side of the search's interface (search/hooks.h).
#include "search/hooks.h"

#include "book/book.h"
#include "frontend/announce.h"
#include "frontend/searchinput.h"

namespace {

bool book_is_on() { return book_lines != nullptr; }

}  // namespace

const SearchHooks search_hooks = {
    print_clock_line, print_thinking_line, announce_move, watch_input_during_search,
    book_is_on,       choose_book_move,
};
