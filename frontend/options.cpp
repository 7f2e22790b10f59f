#include "frontend/options.h"

#include <cctype>
#include <cstring>

#include "frontend/input.h"
#include "search/limits.h"
#include "search/select.h"
#include "search/selective.h"
#include "search/threads.h"

int32_t move_overhead_ms = MOVE_OVERHEAD_DEFAULT;

namespace {

bool set_threads(const char* text) {
  int threads = 0;
  if (!read_thread_count(text, threads)) return false;
  set_search_threads(threads);
  return true;
}

// Sets `setting` from a whole number from min to max; false, with the
// setting as it was, for anything else.
template <typename Setting>
bool set_within(const char* text, int min, int max, Setting& setting) {
  int value = 0;
  if (!read_bounded_number(text, min, max, value)) return false;
  setting = static_cast<Setting>(value);
  return true;
}

bool set_move_overhead(const char* text) {
  return set_within(text, MOVE_OVERHEAD_MIN, MOVE_OVERHEAD_MAX, move_overhead_ms);
}

int current_move_overhead() { return move_overhead_ms; }

bool set_search_lines(const char* text) { return set_within(text, MIN_SEARCH_LINES, MAX_SEARCH_LINES, search_settings.lines); }

int current_search_lines() { return search_settings.lines; }

bool set_strength_elo(const char* text) { return set_within(text, LEVEL_ELO_MIN, LEVEL_ELO_MAX, search_settings.strength_elo); }

int current_strength_elo() { return search_settings.strength_elo; }

}  // namespace

const SpinOption spin_options[] = {
    {"Threads", 1, MIN_SEARCH_THREADS, MAX_SEARCH_THREADS, "a number", set_threads,
     search_threads},
    {"Move Overhead", MOVE_OVERHEAD_DEFAULT, MOVE_OVERHEAD_MIN, MOVE_OVERHEAD_MAX,
     "a number of milliseconds", set_move_overhead, current_move_overhead},
    {"MultiPV", 1, MIN_SEARCH_LINES, MAX_SEARCH_LINES, "a number", set_search_lines,
     current_search_lines},
    {"UCI_Elo", LEVEL_ELO_DEFAULT, LEVEL_ELO_MIN, LEVEL_ELO_MAX, "a rating", set_strength_elo,
     current_strength_elo},
};
const int spin_option_count = sizeof spin_options / sizeof spin_options[0];

bool read_thread_count(const char* text, int& threads) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  long long v = 0;
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
    if (v <= MAX_SEARCH_THREADS) v = v * 10 + (*p - '0');
  while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
  if (*p != 0 || v < MIN_SEARCH_THREADS) return false;
  threads = static_cast<int>(v > MAX_SEARCH_THREADS ? MAX_SEARCH_THREADS : v);
  return true;
}

bool read_bounded_number(const char* text, int min, int max, int& value) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  long long v = 0;
  // Digits past the bound are read, not added: a long number is as bad as
  // the bound and one more.
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
    if (v <= max) v = v * 10 + (*p - '0');
  while (is_blank(*p)) ++p;
  if (*p != 0 || v < min || v > max) return false;
  value = static_cast<int>(v);
  return true;
}

namespace {

bool is_named(const char* option_name, const char* name, std::size_t length) {
  return std::strlen(option_name) == length && std::strncmp(option_name, name, length) == 0;
}

bool is_named_any_case(const char* option_name, const char* name) {
  const char* a = option_name;
  const char* b = name;
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
      return false;
  return *a == 0 && *b == 0;
}

template <typename Option>
const Option* find_named(const Option* table, int count, const char* name, std::size_t length) {
  for (int i = 0; i < count; ++i)
    if (is_named(table[i].name, name, length)) return &table[i];
  return nullptr;
}

template <typename Option>
const Option* find_named_any_case(const Option* table, int count, const char* name) {
  for (int i = 0; i < count; ++i)
    if (is_named_any_case(table[i].name, name)) return &table[i];
  return nullptr;
}

}  // namespace

const SpinOption* find_spin_option(const char* name, std::size_t length) {
  return find_named(spin_options, spin_option_count, name, length);
}

const SpinOption* find_spin_option_any_case(const char* name) {
  return find_named_any_case(spin_options, spin_option_count, name);
}

const CheckOption check_options[] = {
    {"UCI_LimitStrength", false, &search_settings.strength_limited},
    {"SelectiveSearch", false, &search_settings.selective},
};
const int check_option_count = sizeof check_options / sizeof check_options[0];

const CheckOption* find_check_option(const char* name, std::size_t length) {
  return find_named(check_options, check_option_count, name, length);
}

const CheckOption* find_check_option_any_case(const char* name) {
  return find_named_any_case(check_options, check_option_count, name);
}
