// The engine's settings as the three interfaces offer them: the UCI option,
// the xboard command or option and the console command of a setting all
// read its value here, so that they take the same values.
#pragma once

#include <cstddef>
#include <cstdint>

// A thread count: a whole number of at least 1, blanks around it allowed;
// a count above the most threads the engine runs is that most. False for
// anything else.
bool read_thread_count(const char* text, int& threads);

// The time the engine reckons it loses on each move to the GUI and the
// pipes, in milliseconds: every budget a GUI's clock or move time gives is
// cut by it. 0 keeps the budgets as the clock alone gives them, which
// already spare a margin of their own.
constexpr int MOVE_OVERHEAD_DEFAULT = 0;
constexpr int MOVE_OVERHEAD_MIN = 0;
constexpr int MOVE_OVERHEAD_MAX = 5000;
extern int32_t move_overhead_ms;

// A whole number from min to max, blanks around it allowed; false for
// anything else.
bool read_bounded_number(const char* text, int min, int max, int& value);

// A number setting that a GUI may set: offered as an xboard "feature
// option" and as a UCI spin, set by xboard's "option NAME=VALUE" and UCI's
// "setoption name NAME value VALUE".
struct SpinOption {
  const char* name;
  int default_value, min, max;
  // What the value is, for a refusal: "a number of milliseconds".
  const char* counts;
  // Sets the setting from the text of a value; false, with the setting as
  // it was, for a bad value.
  bool (*set)(const char* text);
  int (*current)();
};
extern const SpinOption spin_options[];
extern const int spin_option_count;
// The option of that name (length characters at name, exactly as offered);
// nullptr when there is none.
const SpinOption* find_spin_option(const char* name, std::size_t length);
// The same, the name read without regard to case, as UCI reads names.
const SpinOption* find_spin_option_any_case(const char* name);

// An on-off setting that a GUI may set: offered as an xboard "feature
// option" check (set by "option NAME=1" or "=0") and as a UCI check (set
// by "value true" or "false").
struct CheckOption {
  const char* name;
  bool default_value;
  bool* value;
};
extern const CheckOption check_options[];
extern const int check_option_count;
const CheckOption* find_check_option(const char* name, std::size_t length);
const CheckOption* find_check_option_any_case(const char* name);
