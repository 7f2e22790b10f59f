#include "frontend/filecommands.h"

#include <cstddef>
#include <cstdio>

#include "board/settings.h"
#include "board/state.h"
#include "frontend/display.h"
#include "frontend/game.h"
#include "frontend/input.h"
#include "frontend/uci.h"
#include "gamefile/listing.h"
#include "gamefile/savefile.h"
#include "search/select.h"

namespace {

constexpr std::size_t NAME_MAX_LENGTH = 255;

// Asks for a file name: the first word of the next input line, so that
// an empty answer gives the default name. False when the name is longer
// than NAME_MAX_LENGTH.
bool ask_file_name(char* name, std::size_t cap) {
  std::printf("Enter file name: ");
  std::fflush(stdout);
  name[0] = 0;
  char line[LINE_BUFFER_SIZE];
  std::size_t n = 0;
  bool word_done = false;
  bool too_long = false;
  // The buffer holds any line the reader keeps; a line too long for it was
  // refused with a message, and names no file.
  while (input_read_line(line, sizeof line)) {
    if (input_line_was_refused()) return false;
    const char* p = line;
    while (*p && *p != '\n') {
      const bool blank = *p == ' ' || *p == '\t' || *p == '\r';
      if (blank) {
        if (n > 0) word_done = true;
      } else if (!word_done) {
        if (n + 1 < cap)
          name[n] = *p;
        else
          too_long = true;
        ++n;
      }
      ++p;
    }
    if (*p == '\n') break;
  }
  name[n < cap ? n : cap - 1] = 0;
  if (too_long || n > NAME_MAX_LENGTH) return false;
  if (name[0] == 0) std::snprintf(name, cap, "%s", DEFAULT_SAVE_NAME);
  return true;
}

// A file that could not be used is named, at the console as it is, to a GUI
// as its protocol lets an engine tell the user. Under xboard the prompt
// before it left its line open: the message starts a line of its own.
void report_file_problem(const char* what, const char* name, bool after_prompt) {
  if (uci_mode)
    std::printf("info string %s%s\n", what, name);
  else if (xboard_mode)
    std::printf("%stellusererror %s%s\n", after_prompt ? "\n" : "", what, name);
  else
    std::printf("%s%s\n", what, name);
}

}  // namespace

void write_save_file() {
  char name[NAME_MAX_LENGTH + 2];
  if (!ask_file_name(name, sizeof name))
    report_file_problem("File name too long", "", true);
  else if (!save_game_to(position, name))
    report_file_problem("Cannot write ", name, true);
}

void read_save_file() {
  char name[NAME_MAX_LENGTH + 2];
  // The board is redrawn whatever became of the file; a file that was not
  // read leaves the game exactly as it was.
  if (!ask_file_name(name, sizeof name)) {
    report_file_problem("File name too long", "", true);
  } else {
    const int loaded = load_game_from(position, name);
    if (loaded > 0) start_live_game();
    if (loaded == 0) report_file_problem("Cannot read ", name, true);
    if (loaded < 0) report_file_problem("Invalid game file: ", name, true);
  }
  iteration_depth = 0;
  show_board();
}

void write_listing_file() {
  if (!write_game_listing(position)) report_file_problem("Cannot write ", LISTING_NAME, false);
}
