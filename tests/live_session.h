// The engine as a child process behind two pipes, driven line by line as a
// GUI or a person at the console drives it, for tests of what it does while
// it thinks. The deadlines only guard against a hang.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>

constexpr int DEADLINE_SECONDS = 120;

struct Session {
  pid_t pid = -1;
  int to_engine = -1;
  int from_engine = -1;
  std::string out;
  std::filesystem::path dir;
};

// Starts the engine in a fresh directory. address_space > 0 limits the
// child's address space to that many bytes.
void start(Session& s, long long address_space = 0);
void send(Session& s, const std::string& line);
// Reads output until `text` appears at or after `from`; returns its offset,
// or npos when the engine ended or the deadline passed first.
std::size_t wait_for(Session& s, const std::string& text, std::size_t from = 0);
// Like wait_for, for a text that starts a line, and waits until that whole
// line has arrived (a thinking line is written in pieces). Returns the
// offset of the line's first character.
std::size_t wait_for_line(Session& s, const std::string& start, std::size_t from = 0);
// Waits for the engine to end; its exit code, or -1 after the deadline.
int wait_exit(Session& s);
// Ends the engine if it still runs and removes its directory.
void finish(Session& s);
// The text of the first "move X" line at or after `from`.
std::string engine_move(const Session& s, std::size_t from = 0);
// The line that starts at `at`, without its line feed.
std::string line_at(const std::string& out, std::size_t at);
// How many lines of `out` start with `start`.
int lines_starting(const std::string& out, const std::string& start);
// The move of the UCI line "bestmove MOVE [ponder MOVE]" that starts at `at`.
std::string bestmove_at(const std::string& out, std::size_t at);
// The child's address space in bytes (Linux /proc), or -1.
long long address_space_of(const Session& s);
// The threads the child runs (Linux /proc), or -1. A sanitizer's runtime may
// run one of its own beside the engine's.
int thread_count_of(const Session& s);
