// The board editor ("edit" and the GUI's edit sub-commands).
#pragma once

void board_editor();
