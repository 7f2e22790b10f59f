// Standard input: one buffered reader for lines, words and numbers, so that
// the interpreter, the editor and the prompts share what was read ahead, and
// the search can look for a waiting line without blocking.
#pragma once

#include <cstddef>

constexpr int LINE_BUFFER_SIZE = 256;

// Prints the console prompt, reads a line (both buffers LINE_BUFFER_SIZE)
// and its first word. An empty word means there is nothing to do. A
// promotion letter (e7e8n) stays in the word for move entry.
void read_input_line(char* line, char* word);

// Reads a line of at most cap-1 characters (a longer one is read in pieces),
// line feed included when it fits. Returns false at the end of input, or when
// an interrupt has set quit_requested while waiting.
bool input_read_line(char* line, std::size_t cap);
// Reads one blank-delimited word (blanks and line feeds skipped first), at
// most cap-1 characters; the rest of a longer word is read and dropped.
// Returns false at the end of input.
bool input_read_word(char* word, std::size_t cap);
// Reads a decimal integer after blanks and line feeds. When the next text is
// not a number it is left in the input and false is returned.
bool input_read_long(long* value);
// True once the end of input has been seen and nothing is left buffered.
bool input_ended();
// Without blocking: reads whatever input is waiting and tells whether a
// whole line (or the end of input) is ready.
bool input_line_waiting();

// Looking ahead while the engine thinks. The lines stay buffered, in order,
// for the readers above; a mark keeps how far they have been examined.
//
// Without blocking: reads whatever input is waiting and copies the next
// line past the mark (in the pieces input_read_line would return for a cap
// of LINE_BUFFER_SIZE, line feed included), then moves the mark past it.
// False when no whole line lies past the mark. When the buffer is full the
// rest of the input waits unread until the readers have taken lines.
bool input_examine_line(char* line, std::size_t cap);
// Removes the line input_examine_line has just returned from the input.
void input_drop_examined_line();
// Moves the mark back to the first waiting line.
void input_rewind_examination();
// For tests: reads from this file descriptor instead of standard input and
// forgets everything buffered.
void input_reset(int fd);
