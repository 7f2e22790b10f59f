// Standard input: one buffered reader for lines, words and numbers, so that
// the interpreter, the editor and the prompts share what was read ahead, and
// the search can look for a waiting line without blocking.
//
// Input is taken in as it arrives, a whole line at a time: a line is one
// command however it was cut by the pipe. The lines wait in order in a
// buffer of fixed size and, when that is full, in an anonymous temporary
// file (the spill), so that every line behind any amount of waiting input is
// read while the engine thinks and nothing is allocated. A line longer than
// INPUT_LINE_LIMIT is not kept: it streams past and is refused whole, with a
// message, when a reader meets its place.
#pragma once

#include <cstddef>

constexpr int INPUT_LINE_LIMIT = 16384;  // characters, line feed not counted
// A buffer that holds any line with its line feed and a terminating zero.
constexpr int LINE_BUFFER_SIZE = INPUT_LINE_LIMIT + 2;

// Prints the console prompt, reads a line (both buffers LINE_BUFFER_SIZE)
// and its first word. An empty word means there is nothing to do. A
// promotion letter (e7e8n) stays in the word for move entry.
void read_input_line(char* line, char* word);

// Reads a line of at most cap-1 characters (a longer one is read in pieces),
// line feed included when it fits. A refused line is reported and read as
// an empty line (input_line_was_refused then tells so). Returns false at the
// end of input, or when an interrupt has set quit_requested while waiting.
bool input_read_line(char* line, std::size_t cap);
// True when the line input_read_line returned last was a refused one.
bool input_line_was_refused();
// Reads one blank-delimited word (blanks and line feeds skipped first), at
// most cap-1 characters; the rest of a longer word is read and dropped.
// Refused lines on the way are reported and skipped. Returns false at the
// end of input.
bool input_read_word(char* word, std::size_t cap);
// Reads a decimal integer after blanks and line feeds. When the next text is
// not a number it is left in the input and false is returned.
bool input_read_long(long* value);
// True once the end of input has been seen and nothing is left buffered.
bool input_ended();
// True once the end of input has been seen, whatever lines still wait.
bool input_end_seen();
// Without blocking: reads whatever input is waiting and tells whether a
// whole line (or the end of input) is ready.
bool input_line_waiting();

// Looking ahead while the engine thinks. The lines stay buffered, in order,
// for the readers above; a mark keeps how far they have been examined.
//
// Without blocking: reads whatever input is waiting and copies the start of
// the next whole line past the mark (at most cap-1 characters, line feed
// included when it fits), then moves the mark past the whole line. A
// refused or dropped line comes as a line that starts with a zero byte.
// False when no whole line lies past the mark.
bool input_examine_line(char* line, std::size_t cap);
// Removes the line input_examine_line has just returned from the input.
void input_drop_examined_line();
// Moves the mark back to the first waiting line.
void input_rewind_examination();
// For tests: reads from this file descriptor instead of standard input and
// forgets everything buffered.
void input_reset(int fd);
// For tests: the buffer holds at most this many bytes (never fewer than two
// of the longest lines, never more than its size), so that the spill is
// reached by a small flood.
void input_limit_buffer(std::size_t bytes);

// Blanks between the words of a line: spaces, tabs and the line's end.
inline bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// The next blank-delimited word at p within a line already read (at most
// cap-1 characters kept, the rest skipped); false when the line has no more.
bool next_word(const char*& p, char* word, std::size_t cap);
