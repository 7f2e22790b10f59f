#include "frontend/editor.h"

void board_editor() {}
