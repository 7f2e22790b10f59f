// Shared set-up for the unit tests: a fresh engine state and positions from FEN.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "board/types.h"

// Fresh tables, a new game, console output silenced (xboard mode), no book.
void fresh_engine();
// Sets the position from a FEN record; fails the calling test when refused.
void load_fen(const char* fen);
// A walk of moves from `fen` in a fresh engine, its first ply at 2: `walk`
// gets the side to move, and what its moves change besides the board is put
// back afterwards.
void walk_from(const char* fen, const std::function<void(Side)>& walk);
// Every position up to `plies` moves on from the board, `side` to move first
// at `ply` (moves that take a king left out): the sum of what `at_position`
// returns at each, with the side to move there.
int walk_positions(Side side, int ply, int plies, const std::function<int(Side)>& at_position);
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

// Plays the coordinate moves of `line` ("e2e4 e7e5") from the board as game
// moves, `side` first; returns the side to move after them. A move that is
// not generated fails the calling test and ends the line.
Side play_line(Side side, const char* line);

// A search whose budget never runs out and that reads no clock or input,
// to `depth` plies; end_search_settings puts the usual settings back.
void deterministic_search(int16_t depth);
void end_search_settings();

// One move typed (console) or sent by a GUI (xboard mode): what move entry
// returned, the move it played and what it printed.
struct TypedMove {
  int result;
  PackedMove played;
  std::string out;
};
TypedMove type_move(const char* word, bool console);
