#include "frontend/mainloop.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "board/settings.h"
#include "board/state.h"
#include "book/book.h"
#include "frontend/commands.h"
#include "frontend/filecommands.h"
#include "frontend/game.h"
#include "frontend/searchinput.h"
#include "frontend/uci.h"
#include "search/clock.h"
#include "search/select.h"
#include "search/tt.h"

namespace {

// Leading decimal digits after optional blanks and sign; 0 when none.
long argument_value(const char* text) {
  errno = 0;
  const long v = std::strtol(text, nullptr, 10);
  if (errno == ERANGE) return v < 0 ? LONG_MIN : LONG_MAX;
  return v;
}

int16_t clamp16(long v) {
  if (v > INT16_MAX) return INT16_MAX;
  if (v < INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(v);
}

int32_t clamp32(long v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// A person at a terminal is told once that the engine plays without a
// book; a GUI, which reads a pipe, is not.
void report_missing_book() {
  char path[PATH_MAX];
  if (isatty(STDIN_FILENO) && !find_book_file(path, sizeof path))
    std::printf("No opening book %s here, in the installed data folder or beside the program:"
                " playing without one.\n",
                BOOK_FILE_NAME);
}

}  // namespace

void arm_interrupt(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: an interrupt ends a blocked read
  sigaction(SIGINT, &action, nullptr);
}

void ignore_interrupt(int) { arm_interrupt(ignore_interrupt); }

// Only flags are stored here; the main thread sees them when the
// interrupted read returns and writes the listing in the exit step.
void interrupt_quit(int) {
  arm_interrupt(ignore_interrupt);
  quit_requested = 1;
}

void interrupt_search(int) {
  arm_interrupt(ignore_interrupt);
  stop_search = 1;
  engine_plays_both = 0;
  arm_interrupt(interrupt_quit);
}

// SIGTERM, or SIGPIPE from a write to an output that nobody reads any more
// (the GUI has gone): the program ends as after "quit", with its listing.
// A search stops at its next look at the flag; a blocked read ends.
void terminate_on_signal(int) {
  termination_requested = 1;
  quit_requested = 1;
  stop_search = 1;
  engine_plays_both = 0;
}

void arm_termination() {
  struct sigaction action {};
  action.sa_handler = terminate_on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: the signal ends a blocked read
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGPIPE, &action, nullptr);
  // A parent may have left them blocked.
  sigset_t both;
  sigemptyset(&both);
  sigaddset(&both, SIGTERM);
  sigaddset(&both, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &both, nullptr);
}

void print_console_line(const char* text) {
  if (!xboard_mode) std::printf("%s\n", text);
}

void start_up() {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  arm_interrupt(ignore_interrupt);
  arm_termination();
  std::printf("\n");
  std::printf("Veldrane %s\n", ENGINE_VERSION);
  std::printf("\n");
  std::printf("This version works via a winboard\n");
  std::printf("protocol compatible chess interface.\n");
  std::printf("type 'exit' or 'quit' to terminate.\n");
  std::printf("\n");
  if (response_time == 0 && time_control_mode == 0) response_time = 5;
}

void main_loop() {
  for (;;) {
    // A result that puts the engine in force mode (resignation, draw) ends a
    // game the engine plays against itself; otherwise the same side would
    // move twice in a row.
    if (engine_plays_both && force_mode) engine_plays_both = 0;
    if (engine_plays_both && !game_over)
      choose_move(position, player_side, MoveMode::PLAY, engine_move_limits());
    else
      command_interpreter();
    if (quit_requested) return;
    if (uci_mode) {
      uci_loop();
      return;
    }
    // The engine only ever moves for the side to move.
    if (game_over || force_mode || computer_side != side_on_move(position)) continue;
    choose_move(position, computer_side, MoveMode::PLAY, engine_move_limits());
    end_turn_watch();
    if (quit_requested) return;
  }
}

void exit_step() {
  free_tt();
  write_listing_file();
}

int program_main(int argc, char** argv) {
  if (!resize_tt(TT_DEFAULT_MEGABYTES)) return -1;
  fill_zobrist();
  response_time = 0;
  time_control_mode = 0;
  move_overhead = 0;
  if (argc == 2) {
    response_time = clamp32(argument_value(argv[1]));
  } else if (argc == 3) {
    control_moves = clamp16(argument_value(argv[1]));
    control_minutes = clamp16(argument_value(argv[2]));
    control_seconds = control_minutes * 60;
    time_control_mode = 1;
    reset_clocks();
  }
  start_up();
  reset_game();
  report_missing_book();
  if (!quit_requested) main_loop();
  exit_step();
  return 0;
}
