#include "frontend/filecommands.h"

#include <cstddef>
#include <cstdio>

#include "board/settings.h"
#include "frontend/display.h"
#include "frontend/input.h"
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

}  // namespace

void write_save_file() {
  char name[NAME_MAX_LENGTH + 2];
  if (!ask_file_name(name, sizeof name)) return;
  save_game_to(name);
}

void read_save_file() {
  char name[NAME_MAX_LENGTH + 2];
  // The board is redrawn whatever became of the file; a file that was not
  // read leaves the game exactly as it was.
  if (ask_file_name(name, sizeof name) && load_game_from(name) < 0 && !xboard_mode)
    std::printf("Invalid game file: %s\n", name);
  iteration_depth = 0;
  show_board();
}
