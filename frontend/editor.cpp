#include "frontend/editor.h"

#include <cstdio>

#include "board/history.h"
#include "board/notation.h"
#include "board/position_check.h"
#include "board/state.h"
#include "board/tables.h"
#include "book/book.h"
#include "frontend/display.h"
#include "frontend/game.h"
#include "frontend/input.h"
#include "frontend/mainloop.h"
#include "search/select.h"
#include "search/snapshot.h"

namespace {

constexpr int EDITOR_WORD_SIZE = 80;  // 79 characters and the zero

// The position before "edit", put back when the edited one is refused.
// Static: it is large and the editor is not re-entered.
PositionSnapshot before_edit;

void empty_square(int sq) {
  position.piece_at[sq] = NO_PIECE;
  position.side_at[sq] = NEUTRAL;
}

bool king_on(int sq, Side side) { return position.piece_at[sq] == KING && position.side_at[sq] == side; }

}  // namespace

void board_editor() {
  save_position(position, before_edit);
  const Side to_move = side_on_move(position);
  show_board();
  print_console_line(".   exit to main");
  print_console_line("#   clear board");
  print_console_line("enter piece & location: ");

  Side colour = WHITE;
  char word[EDITOR_WORD_SIZE];
  for (;;) {
    std::fflush(stdout);
    // The end of input leaves the editor as "." would.
    if (!input_read_word(word, sizeof word)) break;
    const char c = word[0];
    if (c == '#') {
      for (int sq = 0; sq < 64; ++sq) empty_square(sq);
      show_board();
    }
    if (c == 'c' || c == 'C') colour = opponent_of[colour];
    if (c != 0 && word[1] >= 'a' && word[1] <= 'h' && word[2] >= '1' && word[2] <= '8') {
      const int sq = (word[1] - 'a') + 8 * (word[2] - '1');
      const PieceKind kind = kind_of_letter(c);
      if (kind == NO_PIECE) {
        empty_square(sq);
      } else {
        position.piece_at[sq] = kind;
        position.side_at[sq] = colour;
      }
    }
    if (c == '.') break;
  }

  bool playable = position_is_playable(position);
  if (playable) {
    rebuild_board_state(position);
    playable = may_be_side_to_move(position, to_move);
  }
  if (!playable) {
    restore_position(position, before_edit);
    report_illegal_position();
    show_board();
    return;
  }
  if (!king_on(4, WHITE)) position.king_moves[WHITE] = 10;
  if (!king_on(60, BLACK)) position.king_moves[BLACK] = 10;
  // The side to move stays the one that was to move before the edit.
  position.record_start_side = to_move;
  position.record_start_ep = -1;
  // Whatever stands on the corners now has not moved in this game.
  for (int16_t& n : position.corner_moves) n = 0;
  position.last_game_index = -1;
  position.last_irreversible = -1;
  iteration_depth = 0;
  start_live_game();
  rebuild_board_state(position);
  stamp_start_position(position, to_move);
  // Book lines start from the initial position, and the game record that
  // they are matched against is now empty: a book move would be played in
  // a position it was never meant for.
  book_off();
  show_board();
}
