// The game's mode flags, set by the commands and the protocols and read by
// the layers below the front end too: whether a GUI drives the engine,
// whether the game or the program is over, whether the engine plays both
// sides, and whether the hash words are kept up to date move by move.
#pragma once

#include <csignal>
#include <cstdint>

// Set by "quit"/"exit", by an interrupt at the prompt, at the end of input
// and by move selection; the interrupt handlers write it.
extern volatile std::sig_atomic_t quit_requested;
// Set by SIGTERM and by a write to a closed output: the program ends as
// after "quit", and nothing clears it (a new game clears quit_requested).
extern volatile std::sig_atomic_t termination_requested;
extern volatile std::sig_atomic_t engine_plays_both;
extern int16_t game_over;
// Set once "xboard" (or "uci") has been read: no console output, and every
// promotion written with its letter.
extern int16_t xboard_mode;
// The transposition table on or off ("hash"). While it is off, making and
// taking back moves leave the hash words alone.
extern int16_t hash_enabled;
