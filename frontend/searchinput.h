// Input that arrives while the engine is searching.
#pragma once

// Called at every clock check of the search: looks, without blocking, for a
// line on standard input and stops the search when that line asks for it.
// The line itself stays in the input for the interpreter.
void watch_input_during_search();
