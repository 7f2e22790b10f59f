#include "frontend/input.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "board/settings.h"

namespace {

constexpr std::size_t BUFFER_SIZE = 1 << 16;
char buffer[BUFFER_SIZE];
std::size_t head = 0;  // first unread byte
std::size_t tail = 0;  // one past the last byte read
bool end_seen = false;
int input_fd = 0;
// The examination mark and the start of the line examined last; buffer
// indices that stay at or after head.
std::size_t examined = 0;
std::size_t examined_start = 0;

std::size_t buffered() { return tail - head; }

// Waits until input can be read; false when an interrupt ended the wait.
// The console interrupt and SIGTERM are held back from the test of
// quit_requested until the wait has begun, which lets them in: one that
// comes just before the wait still ends it instead of being lost.
bool wait_for_input() {
  sigset_t held, before;
  sigemptyset(&held);
  sigaddset(&held, SIGINT);
  sigaddset(&held, SIGTERM);
  sigprocmask(SIG_BLOCK, &held, &before);
  int ready = -1;
  if (!quit_requested) {
    pollfd p{input_fd, POLLIN, 0};
    ready = ppoll(&p, 1, nullptr, &before);
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return ready > 0;
}

// Reads more input into the buffer. Blocking reads give up when an
// interrupt has asked the program to quit. Returns false when nothing more
// can come now (end of input, a read error, or that interrupt).
bool fill(bool block) {
  if (end_seen) return false;
  if (head > 0) {
    std::memmove(buffer, buffer + head, buffered());
    tail -= head;
    examined = examined > head ? examined - head : 0;
    examined_start = examined_start > head ? examined_start - head : 0;
    head = 0;
  }
  if (tail == BUFFER_SIZE) return false;
  for (;;) {
    if (!block) {
      pollfd p{input_fd, POLLIN, 0};
      if (poll(&p, 1, 0) <= 0) return false;
    } else if (!wait_for_input()) {
      if (quit_requested) return false;
      continue;
    }
    const ssize_t n = read(input_fd, buffer + tail, BUFFER_SIZE - tail);
    if (n > 0) {
      tail += static_cast<std::size_t>(n);
      return true;
    }
    if (n < 0 && errno == EINTR) {
      if (quit_requested || !block) return false;
      continue;
    }
    end_seen = true;
    return false;
  }
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool is_space(char c) { return is_blank(c) || c == '\n' || c == '\v' || c == '\f'; }

// Makes sure at least one byte is buffered; false at the end of input.
bool want_byte() {
  while (buffered() == 0)
    if (!fill(true)) return false;
  return true;
}

bool skip_spaces() {
  for (;;) {
    if (!want_byte()) return false;
    if (!is_space(buffer[head])) return true;
    ++head;
  }
}

// The byte `offset` places past the read position, reading more input when
// needed; -1 at the end of input. Offsets stay valid when fill() moves the
// buffered bytes down, absolute indices would not.
int peek_byte(std::size_t offset) {
  while (buffered() <= offset)
    if (!fill(true)) return -1;
  return static_cast<unsigned char>(buffer[head + offset]);
}

const char* find_line_end() {
  return static_cast<const char*>(std::memchr(buffer + head, '\n', buffered()));
}

}  // namespace

bool input_read_line(char* line, std::size_t cap) {
  line[0] = 0;
  if (cap < 2) return false;
  for (;;) {
    const char* nl = find_line_end();
    std::size_t take = 0;
    if (nl) {
      take = static_cast<std::size_t>(nl - (buffer + head)) + 1;
      if (take > cap - 1) take = cap - 1;
    } else if (buffered() >= cap - 1) {
      take = cap - 1;
    } else if (end_seen || !fill(true)) {
      if (quit_requested && !end_seen) return false;
      take = buffered();
      if (take == 0) return false;
    } else {
      continue;
    }
    std::memcpy(line, buffer + head, take);
    line[take] = 0;
    head += take;
    return true;
  }
}

bool input_read_word(char* word, std::size_t cap) {
  word[0] = 0;
  if (!skip_spaces()) return false;
  std::size_t n = 0;
  for (;;) {
    if (!want_byte()) break;
    const char c = buffer[head];
    if (is_space(c)) break;
    if (n + 1 < cap) word[n++] = c;
    ++head;
  }
  word[n] = 0;
  return n > 0 || cap <= 1;
}

bool input_read_long(long* value) {
  if (!skip_spaces()) return false;
  std::size_t offset = 0;
  int c = peek_byte(0);
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = peek_byte(++offset);
  }
  if (c < 0 || !std::isdigit(c)) return false;
  long v = 0;
  while (c >= 0 && std::isdigit(c)) {
    const int d = c - '0';
    v = v <= (LONG_MAX - d) / 10 ? v * 10 + d : LONG_MAX;
    c = peek_byte(++offset);
  }
  head += offset;
  *value = negative ? -v : v;
  return true;
}

bool input_ended() { return end_seen && buffered() == 0; }

bool input_line_waiting() {
  if (!find_line_end() && !end_seen) fill(false);
  return find_line_end() != nullptr || buffered() == BUFFER_SIZE || (end_seen);
}

namespace {

// The length of the whole line (or piece of at most `piece` bytes) that
// starts at the mark; 0 while it is incomplete.
std::size_t examinable_length(std::size_t piece) {
  const std::size_t available = tail - examined;
  const void* nl = std::memchr(buffer + examined, '\n', available);
  std::size_t n = 0;
  if (nl)
    n = static_cast<std::size_t>(static_cast<const char*>(nl) - (buffer + examined)) + 1;
  else if (available >= piece || end_seen)
    n = available;
  return n < piece ? n : piece;
}

}  // namespace

bool input_examine_line(char* line, std::size_t cap) {
  line[0] = 0;
  if (cap < 2) return false;
  constexpr std::size_t PIECE = LINE_BUFFER_SIZE - 1;
  const std::size_t take_max = cap - 1 < PIECE ? cap - 1 : PIECE;
  if (examined < head) examined = head;
  if (examinable_length(PIECE) == 0) fill(false);
  const std::size_t n = examinable_length(PIECE);
  if (n == 0) return false;
  const std::size_t copied = n < take_max ? n : take_max;
  std::memcpy(line, buffer + examined, copied);
  line[copied] = 0;
  examined_start = examined;
  examined += n;
  return true;
}

void input_drop_examined_line() {
  if (examined_start < head || examined_start > examined) return;
  std::memmove(buffer + examined_start, buffer + examined, tail - examined);
  tail -= examined - examined_start;
  examined = examined_start;
}

void input_rewind_examination() { examined = head; }

void input_reset(int fd) {
  input_fd = fd;
  head = tail = 0;
  examined = examined_start = 0;
  end_seen = false;
}

void read_input_line(char* line, char* word) {
  if (!xboard_mode) std::printf("\nYour move is? ");
  word[0] = 0;
  line[0] = 0;
  if (!input_read_line(line, LINE_BUFFER_SIZE)) return;
  std::size_t n = std::strlen(line);
  if (n > 0 && line[n - 1] == '\n') line[--n] = 0;
  if (n > 0 && line[n - 1] == '\r') line[--n] = 0;
  const char* p = line;
  while (is_space(*p)) ++p;
  std::size_t w = 0;
  while (*p && !is_space(*p) && w + 1 < LINE_BUFFER_SIZE) word[w++] = *p++;
  word[w] = 0;
}
