// The command interpreter and the front end's own flags; the flags the
// layers below read are in board/settings.h.
#pragma once

#include <cstdint>

#include "search/limits.h"

extern int16_t force_mode;
extern int16_t analyze_mode;
extern int16_t easy_mode;
extern int16_t beep_enabled;
extern int16_t reverse_view;
// Whether a GUI sees the thinking lines ("post", "nopost"); the console
// always does.
extern int16_t post_thinking;

constexpr const char* ENGINE_VERSION = "2.02 QT";

void command_interpreter();
// Handles one line's command word (after the move test); returns true when
// the interpreter is to return to the main loop.
bool run_command(const char* word, const char* line);
// The "level" command on a whole line.
void level_command(const char* line);
// What the GUI's clock lets the engine spend on its next move, in
// milliseconds: the target its time rules aim at (0: none, they count
// whole seconds) and the longest it may think, so that the clock never runs
// out (0: no such limit). At the console the time rules alone decide.
struct MoveBudget {
  int32_t target_ms;
  int32_t limit_ms;
};
MoveBudget gui_move_budget();
// The limits of the engine's move: the depth setting, and the budget the
// GUI's clock gave it when the interpreter handed the turn over.
SearchLimits engine_move_limits();
// The GUI's clocks for the engine and its opponent, in milliseconds.
void set_gui_clocks(long long own_ms, long long opponent_ms);
// The "test" command: move-generation speed.
void generation_speed_test();
