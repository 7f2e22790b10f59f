#include "frontend/display.h"

#include <cstdio>

#include "board/legal.h"
#include "board/notation.h"
#include "board/settings.h"
#include "board/state.h"
#include "board/types.h"
#include "eval/evaldisplay.h"
#include "eval/evaluate.h"
#include "frontend/commands.h"
#include "frontend/input.h"
#include "frontend/mainloop.h"
#include "search/alphabeta.h"
#include "search/clock.h"
#include "search/select.h"
#include "search/tt.h"

namespace {
constexpr char white_letters[] = " PNBRQK";
constexpr char black_letters[] = " onbrqk";
}  // namespace

void show_board() {
  if (xboard_mode) return;
  std::printf("\n");
  for (int row = 0; row < 8; ++row) {
    const int rank = reverse_view ? row : 7 - row;
    for (int col = 0; col < 8; ++col) {
      const int file = reverse_view ? 7 - col : col;
      const int sq = rank * 8 + file;
      if (position.side_at[sq] == NEUTRAL)
        std::printf(" -");
      else
        std::printf(" %c", (position.side_at[sq] == WHITE ? white_letters : black_letters)[position.piece_at[sq]]);
    }
    std::printf("\n");
  }
  std::printf("\n");
}

void show_help() {
  static constexpr const char* summary[] = {
      "\nCHESS command summary",
      "g1f3      move from g1 to f3",
      "nf3       move knight to f3",
      "o-o       castle king side",
      "o-o-o     castle queen side",
      "level nmoves minutes increment",
      "edit      edit board",
      "switch    sides with computer",
      "white     computer plays white",
      "black     computer plays black",
      "go        start engine search",
      "reverse   board display",
      "both      computer match",
      "random    randomize play",
      "undo      undo last move",
      "depth     set maximum search depth",
      "post      principle variation",
      "hint      suggest a move",
      "bd        redraw board",
      "force     enter game moves",
      "save      game to file",
      "get       game from file",
      "new       start new game",
      "quit      exit CHESS",
  };
  for (const char* text : summary) print_console_line(text);

  char text[64];
  print_console_line(computer_side != WHITE ? "Computer is BLACK" : "Computer is WHITE");
  std::snprintf(text, sizeof text, "Response time: %ld", static_cast<long>(response_time));
  print_console_line(text);
  if (easy_mode) print_console_line("Easy mode ON");
  std::snprintf(text, sizeof text, "Maximum Depth: %d", max_depth);
  print_console_line(text);
  if (random_range) print_console_line("Random ON\n");
  print_console_line(hash_enabled ? "Transposition table: ON" : "Transposition table: OFF");
}

namespace {

// Whether the hint is a legal move of the side to move on the board: a
// reply predicted for another position is no hint.
bool hint_is_playable() {
  if (hint_move == 0) return false;
  if (ply_start[2] < 0 || ply_start[2] > MOVE_ARRAY_GUARD) ply_start[2] = 0;
  const PackedMove line[3] = {0, hint_move, 0};
  return legal_line_length(position, side_on_move(position), line, 1, 2) == 1;
}

}  // namespace

void show_hint() {
  // Before the engine has predicted a reply there is nothing to suggest.
  if (!hint_is_playable()) return;
  packed_to_text(position, hint_move);
  // A GUI reads the protocol's form, a person the console's.
  std::printf(xboard_mode ? "Hint: %s\n" : "try %s\n", move_text);
}

namespace {

// Reads one number into value, kept within lo..hi. Text that is not a
// number stays in the input for the interpreter to read as its next line.
void prompt_number(const char* prompt, int16_t& value, long lo, long hi) {
  std::printf("%s", prompt);
  std::fflush(stdout);
  long v = 0;
  if (!input_read_long(&v)) return;
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  value = static_cast<int16_t>(v);
}

}  // namespace

// The search's per-ply arrays hold MAX_PLY entries; deeper iterations
// would run off them.
void prompt_depth() { prompt_number("depth= ", max_depth, 1, MAX_PLY - 1); }
void prompt_contempt() { prompt_number("contempt= ", contempt, -1000, 1000); }

namespace {

}  // namespace

void show_square_values() {
  int16_t values[64];
  int16_t total = 0;
  square_values(position, eval_context, values, total);
  for (int sq = 0; sq < 64; ++sq) {
    if (position.side_at[sq] == NEUTRAL)
      std::printf("  - ");
    else
      std::printf("%3d ", values[sq]);
    if (sq % 8 == 7) std::printf("\n");
  }
  std::printf("\nScore= %d\n", total);
}

void show_piece_values() {
  if (xboard_mode) return;
  print_console_line("Enter piece: ");
  std::fflush(stdout);
  char word[LINE_BUFFER_SIZE];
  if (!input_read_word(word, sizeof word)) return;
  // The first letter names the side (w or W for White), the second the kind.
  const Side side = (word[0] == 'w' || word[0] == 'W') ? WHITE : BLACK;
  int16_t values[64];
  int16_t total = 0;
  piece_values(position, eval_context, side, kind_of_letter(word[1]), values, total);
  for (const int16_t v : values) std::printf("%3d ", v);
  std::printf("Score= %d", total);
}
