// The command interpreter and the front end's own flags; the flags the
// layers below read are in board/settings.h.
#pragma once

#include <cstdint>

extern int16_t force_mode;
extern int16_t analyze_mode;
extern int16_t easy_mode;
extern int16_t beep_enabled;
extern int16_t reverse_view;

constexpr const char* ENGINE_VERSION = "2.02 QT";

void command_interpreter();
// Handles one line's command word (after the move test); returns true when
// the interpreter is to return to the main loop.
bool run_command(const char* word, const char* line);
// The "level" command on a whole line.
void level_command(const char* line);
// The longest the engine may think on its next move so that the GUI's clock
// never runs out, in milliseconds; 0: no such limit.
int32_t gui_move_limit_ms();
// The GUI's clocks for the engine and its opponent, in centiseconds, as
// "time" and "otim" give them.
void set_gui_clocks(long own_centis, long opponent_centis);
// The "test" command: move-generation speed.
void generation_speed_test();
