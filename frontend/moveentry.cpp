#include "frontend/moveentry.h"

#include <cstring>

#include "frontend/commands.h"
#include "frontend/input.h"

int parse_user_move(const char*, int, PackedMove* played) {
  if (played) *played = 0;
  return 0;
}
bool looks_like_move(const char*) { return false; }
