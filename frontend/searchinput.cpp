#include "frontend/searchinput.h"

void watch_input_during_search() {}
