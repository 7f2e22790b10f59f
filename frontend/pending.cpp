#include "frontend/pending.h"

#include <cstring>

#include "frontend/input.h"

namespace {

// The rules need a line's first word, which a line's start of this size
// holds; the rest of a longer line is not looked at.
constexpr std::size_t EXAMINED_SIZE = 256;

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The line's first word, as the interpreter will see it.
void first_word(const char* line, char* word, std::size_t cap) {
  while (is_space(*line)) ++line;
  std::size_t n = 0;
  while (*line && !is_space(*line) && n + 1 < cap) word[n++] = *line++;
  word[n] = 0;
}

LineEffect effect_of(const LineRules& rules, const char* word) {
  for (int i = 0; i < rules.count; ++i)
    if (std::strcmp(word, rules.rules[i].word) == 0) return rules.rules[i].effect;
  return LineEffect::WAITS;
}

void strip_line_end(char* line) {
  std::size_t n = std::strlen(line);
  while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = 0;
}

}  // namespace

LineEffect examine_pending_lines(const LineRules& rules) {
  LineEffect strongest = LineEffect::WAITS;
  char line[EXAMINED_SIZE];
  char word[EXAMINED_SIZE];
  while (input_examine_line(line, sizeof line)) {
    first_word(line, word, sizeof word);
    LineEffect effect = effect_of(rules, word);
    if (effect == LineEffect::ANSWERED && rules.answer == nullptr) effect = LineEffect::WAITS;
    const bool done_with = effect == LineEffect::MOVE_NOW || effect == LineEffect::ANSWERED;
    if (done_with) input_drop_examined_line();
    if (effect == LineEffect::ANSWERED) {
      strip_line_end(line);
      rules.answer(line);
      continue;
    }
    if (effect > strongest) strongest = effect;
  }
  return strongest;
}

void rewind_pending_lines() { input_rewind_examination(); }
