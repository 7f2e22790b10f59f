// Lines that arrive while the engine thinks. They wait in the input
// reader's buffer and, beyond it, in its temporary file (nothing is
// allocated), in the order they came, and the interpreter carries them out
// after the search; a protocol's rules name the few lines that cannot wait,
// and those are found behind any amount of waiting input.
#pragma once

#include <cstdint>

// What a line does to the search that is running when it arrives, in
// rising order of strength.
enum class LineEffect : int16_t {
  WAITS,     // carried out after the search, in its turn
  MOVE_NOW,  // the search ends once it has a move; the line is done with
  STOPS,     // the search ends at once; the line is carried out after it
  ANSWERED,  // answered at once by the rules' answer routine; done with
};

struct LineRule {
  const char* word;  // the line's first word
  LineEffect effect;
};

// A protocol's rules: the words that do not wait, and the routine that
// answers an ANSWERED line (it receives the whole line, line feed removed).
struct LineRules {
  const LineRule* rules;
  int count;
  void (*answer)(const char* line);
};

// Without blocking: looks at every whole line that has arrived since the
// last call or rewind, in order, and returns the strongest effect among
// them (ANSWERED counts as WAITS). MOVE_NOW and ANSWERED lines are taken
// out of the input; the others stay for the interpreter.
LineEffect examine_pending_lines(const LineRules& rules);
// The next examination starts again from the first waiting line, as it
// must at the start of every search.
void rewind_pending_lines();
