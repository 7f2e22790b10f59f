// The commands that ask for a file name, "save" and "get", and the listing
// written by "list" and at exit. The files themselves are read and written
// by gamefile/; a file that cannot be used is named in a message here.
#pragma once

// Asks for a file name and saves the whole game there.
void write_save_file();
// Asks for a file name and loads the game saved there; a file that cannot
// be read, or is not a well-formed save file, is refused with a message and
// changes nothing.
void read_save_file();
// Writes the listing "chess.lst"; says so when it cannot.
void write_listing_file();
