// The engine's settings as the three interfaces offer them: the UCI option,
// the xboard command or option and the console command of a setting all
// read its value here, so that they take the same values.
#pragma once

// A thread count: a whole number of at least 1, blanks around it allowed;
// a count above the most threads the engine runs is that most. False for
// anything else.
bool read_thread_count(const char* text, int& threads);
