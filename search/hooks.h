// What the search needs from the layers above it while it runs: the front
// end's reports (the clock line, the thinking lines, the announcement of
// the move), a look at the input at every reading of the clock, and the
// opening book's choice at the root. The search owns this interface; the
// front end defines search_hooks with its routines (frontend/hooks.cpp).
// An empty entry does nothing, so that a program without a console can
// search with hooks of its own, or none.
#pragma once

#include <cstdint>

#include "board/types.h"

struct Position;  // board/state.h

struct SearchHooks {
  // A fresh search of `side`'s move begins: its time budget is known.
  void (*clock_line)(Side side);
  // An iteration has ended ('.'), or the root has a new best move ('+'
  // above the window, '-' below it, '&' inside); pv[1] on is its line.
  void (*thinking_line)(int16_t score, const PackedMove* pv, char marker);
  // The engine's turn is over: move_text holds its move (empty when it made
  // none) and move_verdict what the rules say about the position.
  void (*move_announcement)();
  // At every reading of the clock: looks at the input and sets stop_search
  // (and search_abandoned) when a line asks for it.
  void (*input_check)();
  // Whether the opening book is on.
  bool (*book_is_on)();
  // With the root moves generated and sorted: brings the book's move for
  // the game so far in `pos` to slot 0, or switches the book off when it
  // has none.
  void (*book_choice)(const Position& pos);
  // The engine's thread starts searching root move `move`, the number-th
  // of the root list (from 1).
  void (*root_move_started)(PackedMove move, int number);
  // With several variations asked for, an iteration has ended: its
  // variation `number` (from 1, best first) scores `score` with the line
  // pv[1] on. Each is reported so in turn.
  void (*variation_line)(int number, int16_t score, const PackedMove* pv);
};

extern const SearchHooks search_hooks;

inline void report_clock_line(Side side) {
  if (search_hooks.clock_line) search_hooks.clock_line(side);
}
inline void report_thinking_line(int16_t score, const PackedMove* pv, char marker) {
  if (search_hooks.thinking_line) search_hooks.thinking_line(score, pv, marker);
}
inline void report_move() {
  if (search_hooks.move_announcement) search_hooks.move_announcement();
}
inline void report_root_move(PackedMove move, int number) {
  if (search_hooks.root_move_started) search_hooks.root_move_started(move, number);
}
inline void check_input() {
  if (search_hooks.input_check) search_hooks.input_check();
}
