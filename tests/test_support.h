// Shared set-up for the unit tests: a fresh engine state and positions from FEN.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Fresh tables, a new game, console output silenced (xboard mode), no book.
void fresh_engine();
// Sets the position from a FEN record; fails the calling test when refused.
void load_fen(const char* fen);
// Text of a square list: "e1 a1 b1".
std::string square_name(int sq);

// The built program run once on scripted standard input (a file, so that
// no line interrupts a search) in the folder `dir`.
struct RunResult {
  std::string out;
  int exit_code = -1;
  bool timed_out = false;
};
RunResult run_program(const std::filesystem::path& dir, const std::vector<std::string>& args,
                      const std::string& input, int timeout_seconds);
