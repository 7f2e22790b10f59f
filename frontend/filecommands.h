// The commands that ask for a file name: "save" and "get". The files
// themselves are read and written by gamefile/.
#pragma once

// Asks for a file name and saves the whole game there.
void write_save_file();
// Asks for a file name and loads the game saved there; a file that is not a
// well-formed save file is refused with a message and changes nothing.
void read_save_file();
