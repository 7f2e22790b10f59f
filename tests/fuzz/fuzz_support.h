// Shared set-up of the fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>

// Once per process: tables, a private working directory, output silenced.
void fuzz_init();
// A new game in console mode with fast search settings.
void fuzz_new_game();
// Writes the bytes to a file in the working directory.
void fuzz_write_file(const char* name, const uint8_t* data, std::size_t size);
// Aborts when the board state is not consistent.
void fuzz_check_state(const char* where);
