#include "frontend/notation.h"

char move_text[8];
char alt_text[8];
char short_text[8];

void move_to_text(Square, Square, int) {}
