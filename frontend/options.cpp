#include "frontend/options.h"

#include <cctype>

#include "search/threads.h"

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
