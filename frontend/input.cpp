#include "frontend/input.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "board/settings.h"
#include "frontend/uci.h"

namespace {

// ------------------------------------------------------------ the queue
//
// The waiting input is one queue of bytes: first the buffer's unread bytes
// (head .. tail), then the spill file's (spill_head .. spill_tail). New
// lines go to the buffer while the spill is empty and they fit, otherwise to
// the end of the spill; the readers take from the buffer, which is refilled
// from the front of the spill. A position in the queue is counted from the
// start of the input (`consumed` is the position of buffer[head]), so that
// moving bytes within the buffer or from the spill changes no position.
//
// Every line in the queue is whole, except a last one at the end of input.
// No input byte is zero (a zero ends what its line means, and the rest of
// that line is not kept), so a line that starts with a zero byte is the
// reader's own: a refused line, "\0" then its first characters, or a line
// taken out while the engine thought, all its bytes but the line feed
// overwritten with zeros.

constexpr std::size_t BUFFER_SIZE = std::size_t{1} << 20;
char buffer[BUFFER_SIZE];
std::size_t buffer_limit = BUFFER_SIZE;
std::size_t head = 0;  // first unread byte
std::size_t tail = 0;  // one past the last byte
uint64_t consumed = 0;

constexpr int SPILL_UNOPENED = -2;
constexpr off_t SPILL_LIMIT = off_t{1} << 30;
int spill_fd = SPILL_UNOPENED;
off_t spill_head = 0;
off_t spill_tail = 0;
// Lines bound for the spill are gathered and written a block at a time, at
// the end of each intake; spill_tail already counts them.
constexpr std::size_t SPILL_BLOCK = std::size_t{1} << 16;
char spill_gathered[SPILL_BLOCK];
std::size_t gathered = 0;
// The block of the spill examined last, so that the lines there are not
// read from the file one at a time.
char spill_window[SPILL_BLOCK];
off_t window_at = 0;
std::size_t window_length = 0;

// The line being taken in, kept whole until its line feed arrives.
char incoming[INPUT_LINE_LIMIT + 1];
std::size_t incoming_length = 0;
bool incoming_too_long = false;
bool incoming_cut = false;  // a zero byte came; the rest is not kept

// How much of a refused line its message shows.
constexpr std::size_t REFUSED_SHOWN = 40;

bool end_seen = false;
int input_fd = 0;
bool last_refused = false;

// The examination mark and the start of the line examined last.
uint64_t examined = 0;
uint64_t examined_start = 0;

std::size_t buffered() { return tail - head; }
std::size_t spilled() { return static_cast<std::size_t>(spill_tail - spill_head); }
bool incoming_pending() { return incoming_length > 0 || incoming_too_long; }

void consume(std::size_t n) {
  head += n;
  consumed += n;
}

void open_spill() {
  const char* dir = P_tmpdir;
  spill_fd = open(dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (spill_fd >= 0) return;
  char name[PATH_MAX];
  std::snprintf(name, sizeof name, "%s/veldrane-input-XXXXXX", dir);
  spill_fd = mkstemp(name);
  if (spill_fd >= 0) unlink(name);
}

void empty_spill() {
  spill_head = spill_tail = 0;
  gathered = window_length = 0;
  if (spill_fd >= 0 && ftruncate(spill_fd, 0) != 0) {
    // The file keeps its old bytes past spill_tail; they are never read.
  }
}

bool write_all(int fd, const char* data, std::size_t n, off_t at) {
  while (n > 0) {
    const ssize_t w = pwrite(fd, data, n, at);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    data += w;
    n -= static_cast<std::size_t>(w);
    at += w;
  }
  return true;
}

void compact_buffer() {
  if (head == 0) return;
  std::memmove(buffer, buffer + head, buffered());
  tail -= head;
  head = 0;
}

void write_gathered() {
  if (gathered == 0) return;
  const off_t at = spill_tail - static_cast<off_t>(gathered);
  if (!write_all(spill_fd, spill_gathered, gathered, at)) spill_tail = at;
  gathered = 0;
}

// Puts bytes at the end of the queue. The intake reads no more than there
// is room for, so this does not fail unless the spill file does.
void append(const char* data, std::size_t n) {
  if (spilled() == 0) {
    if (buffer_limit - tail < n) compact_buffer();
    if (buffer_limit - tail >= n) {
      std::memcpy(buffer + tail, data, n);
      tail += n;
      return;
    }
  }
  if (spill_fd < 0) return;
  if (gathered + n > SPILL_BLOCK) write_gathered();
  if (n > SPILL_BLOCK) {
    if (write_all(spill_fd, data, n, spill_tail)) spill_tail += static_cast<off_t>(n);
    return;
  }
  std::memcpy(spill_gathered + gathered, data, n);
  gathered += n;
  spill_tail += static_cast<off_t>(n);
}

// Moves bytes from the front of the spill to the end of the buffer; true
// when any moved.
bool take_from_spill() {
  if (spilled() == 0) return false;
  compact_buffer();
  std::size_t n = buffer_limit - tail;
  if (n > spilled()) n = spilled();
  if (n == 0) return false;
  const ssize_t r = pread(spill_fd, buffer + tail, n, spill_head);
  if (r <= 0) return false;
  tail += static_cast<std::size_t>(r);
  spill_head += r;
  if (spilled() == 0) empty_spill();
  return true;
}

// ------------------------------------------------------------ intake

// How many bytes may be read now: the spill takes any flood up to its
// limit; without a spill the buffer must keep room for a whole line.
std::size_t intake_room() {
  if (spill_fd >= 0) return static_cast<std::size_t>(SPILL_LIMIT) - spilled();
  const std::size_t free_bytes = buffer_limit - buffered();
  const std::size_t reserve = INPUT_LINE_LIMIT + REFUSED_SHOWN + 4;
  return free_bytes > reserve ? free_bytes - reserve : 0;
}

void add_to_incoming(const char* data, std::size_t n) {
  if (incoming_cut || incoming_too_long) return;
  const void* zero = std::memchr(data, 0, n);
  if (zero) {
    n = static_cast<std::size_t>(static_cast<const char*>(zero) - data);
    incoming_cut = true;
  }
  std::size_t fits = INPUT_LINE_LIMIT - incoming_length;
  if (n > fits) incoming_too_long = true;
  if (n < fits) fits = n;
  std::memcpy(incoming + incoming_length, data, fits);
  incoming_length += fits;
}

// The line taken in is complete (with_line_feed) or the input ended.
void queue_incoming(bool with_line_feed) {
  if (incoming_too_long) {
    char refused[REFUSED_SHOWN + 2];
    refused[0] = 0;
    std::memcpy(refused + 1, incoming, REFUSED_SHOWN);
    refused[REFUSED_SHOWN + 1] = '\n';
    append(refused, sizeof refused);
  } else {
    if (with_line_feed) incoming[incoming_length++] = '\n';
    append(incoming, incoming_length);
  }
  incoming_length = 0;
  incoming_too_long = incoming_cut = false;
}

void take_in(const char* data, std::size_t n) {
  while (n > 0) {
    const void* nl = std::memchr(data, '\n', n);
    const std::size_t part = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - data) : n;
    add_to_incoming(data, part);
    if (!nl) break;
    queue_incoming(true);
    data += part + 1;
    n -= part + 1;
  }
  write_gathered();
}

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

// Brings more input into the buffer: from the spill, or read and taken in.
// Blocking reads give up when an interrupt has asked the program to quit.
// Returns false when nothing more can come now (end of input, a read error,
// no room, or that interrupt).
bool fill(bool block) {
  if (spill_fd == SPILL_UNOPENED) open_spill();
  if (take_from_spill()) return true;
  if (end_seen) return false;
  static char chunk[1 << 16];
  for (;;) {
    std::size_t room = intake_room();
    if (room == 0) return false;
    if (room > sizeof chunk) room = sizeof chunk;
    if (!block) {
      pollfd p{input_fd, POLLIN, 0};
      if (poll(&p, 1, 0) <= 0) return false;
    } else if (!wait_for_input()) {
      if (quit_requested) return false;
      continue;
    }
    const ssize_t n = read(input_fd, chunk, room);
    if (n > 0) {
      take_in(chunk, static_cast<std::size_t>(n));
      return true;
    }
    if (n < 0 && errno == EINTR) {
      if (quit_requested || !block) return false;
      continue;
    }
    end_seen = true;
    if (incoming_pending()) queue_incoming(false);
    write_gathered();
    return true;
  }
}

// ------------------------------------------------------------ reading

bool is_line_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool is_space(char c) { return is_line_blank(c) || c == '\n' || c == '\v' || c == '\f'; }

const char* find_line_end() {
  return static_cast<const char*>(std::memchr(buffer + head, '\n', buffered()));
}

void report_refused_line(const char* start) {
  char shown[REFUSED_SHOWN + 1];
  for (std::size_t i = 0; i < REFUSED_SHOWN; ++i) {
    const unsigned char c = static_cast<unsigned char>(start[i]);
    shown[i] = c < 32 || c == 127 ? '?' : static_cast<char>(c);
  }
  shown[REFUSED_SHOWN] = 0;
  if (uci_mode)
    std::printf("info string line too long (over %d characters), ignored: %s...\n",
                INPUT_LINE_LIMIT, shown);
  else if (xboard_mode)
    std::printf("Error (line too long): %s...\n", shown);
  else
    std::printf("Line too long (over %d characters), ignored: %s...\n", INPUT_LINE_LIMIT, shown);
}

// Takes the reader's own lines at the read position: dropped ones, and
// refused ones when `refused_too` (each reported). True when a refused line
// was taken.
bool settle_head(bool refused_too, bool block) {
  bool refused_taken = false;
  for (;;) {
    if (buffered() == 0 && !fill(false)) return refused_taken;
    if (buffer[head] != 0) return refused_taken;
    const char* nl = find_line_end();
    if (!nl && fill(block)) continue;
    if (!nl && !end_seen) return refused_taken;
    // Without a line feed it is the last line of the input.
    const std::size_t n = nl ? static_cast<std::size_t>(nl - (buffer + head)) + 1 : buffered();
    const bool refused = n > 1 && buffer[head + 1] != 0 && buffer[head + 1] != '\n';
    if (refused && !refused_too) return refused_taken;
    if (refused) {
      report_refused_line(buffer + head + 1);
      refused_taken = true;
    }
    consume(n);
  }
}

// Makes sure at least one byte is buffered; false at the end of input.
bool want_byte() {
  while (buffered() == 0)
    if (!fill(true)) return false;
  return true;
}

bool skip_spaces() {
  for (;;) {
    if (!want_byte()) return false;
    if (buffer[head] == 0) {
      settle_head(true, true);
      continue;
    }
    if (!is_space(buffer[head])) return true;
    consume(1);
  }
}

// The byte `offset` places past the read position, reading more input when
// needed; -1 at the end of input. Offsets stay valid when the buffered bytes
// move down, indices would not.
int peek_byte(std::size_t offset) {
  while (buffered() <= offset)
    if (!fill(true)) return -1;
  return static_cast<unsigned char>(buffer[head + offset]);
}

}  // namespace

bool input_read_line(char* line, std::size_t cap) {
  line[0] = 0;
  last_refused = false;
  if (cap < 2) return false;
  for (;;) {
    if (settle_head(true, true)) {
      last_refused = true;
      return true;
    }
    const char* nl = find_line_end();
    std::size_t take = 0;
    if (nl) {
      take = static_cast<std::size_t>(nl - (buffer + head)) + 1;
      if (take > cap - 1) take = cap - 1;
    } else if (buffered() >= cap - 1) {
      take = cap - 1;
    } else if (fill(true)) {
      continue;
    } else {
      if (quit_requested && !end_seen) return false;
      take = buffered();
      if (take == 0) return false;
    }
    std::memcpy(line, buffer + head, take);
    line[take] = 0;
    consume(take);
    return true;
  }
}

bool input_line_was_refused() { return last_refused; }

bool input_read_word(char* word, std::size_t cap) {
  word[0] = 0;
  if (!skip_spaces()) return false;
  std::size_t n = 0;
  for (;;) {
    if (!want_byte()) break;
    const char c = buffer[head];
    if (is_space(c) || c == 0) break;
    if (n + 1 < cap) word[n++] = c;
    consume(1);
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
  consume(offset);
  *value = negative ? -v : v;
  return true;
}

bool input_ended() { return end_seen && buffered() == 0 && spilled() == 0; }

bool input_end_seen() { return end_seen; }

bool input_line_waiting() {
  settle_head(false, false);
  while (!find_line_end() && spilled() == 0 && fill(false)) settle_head(false, false);
  return find_line_end() != nullptr || spilled() > 0 || end_seen;
}

namespace {

// Bytes of the spill file from offset `at`, through the window.
std::size_t copy_from_spill(off_t at, char* to, std::size_t n) {
  const bool inside = at >= window_at && at + static_cast<off_t>(n) <= window_at +
                                                                      static_cast<off_t>(window_length);
  if (!inside) {
    const ssize_t r = pread(spill_fd, spill_window, SPILL_BLOCK, at);
    window_at = at;
    window_length = r > 0 ? static_cast<std::size_t>(r) : 0;
    if (window_length < n) n = window_length;
  }
  std::memcpy(to, spill_window + (at - window_at), n);
  return n;
}

// The queue's bytes from position `at` on: n of them into `to` (fewer at
// the end of the queue); the count copied.
std::size_t copy_from_queue(uint64_t at, char* to, std::size_t n) {
  std::size_t i = static_cast<std::size_t>(at - consumed);
  std::size_t copied = 0;
  if (i < buffered()) {
    copied = buffered() - i < n ? buffered() - i : n;
    std::memcpy(to, buffer + head + i, copied);
    i += copied;
  }
  const std::size_t in_spill = i - buffered();
  if (copied < n && in_spill < spilled()) {
    std::size_t want = n - copied;
    if (want > spilled() - in_spill) want = spilled() - in_spill;
    copied += copy_from_spill(spill_head + static_cast<off_t>(in_spill), to + copied, want);
  }
  return copied;
}

// Overwrites n bytes of the queue from position `at` with zeros.
void zero_in_queue(uint64_t at, std::size_t n) {
  static const char zeros[512] = {};
  std::size_t i = static_cast<std::size_t>(at - consumed);
  while (n > 0 && i < buffered()) {
    buffer[head + i++] = 0;
    --n;
  }
  off_t in_spill = static_cast<off_t>(i - buffered());
  window_length = 0;  // the window would show the line as it was
  while (n > 0) {
    const std::size_t part = n < sizeof zeros ? n : sizeof zeros;
    if (!write_all(spill_fd, zeros, part, spill_head + in_spill)) return;
    in_spill += static_cast<off_t>(part);
    n -= part;
  }
}

// The length of the whole line at position `at`, line feed included; 0
// while it is incomplete. At the end of input the rest is the last line.
std::size_t line_length_at(uint64_t at) {
  const uint64_t end = consumed + buffered() + spilled();
  std::size_t length = 0;
  char block[512];
  while (at + length < end) {
    const std::size_t n = copy_from_queue(at + length, block, sizeof block);
    if (n == 0) break;
    const void* nl = std::memchr(block, '\n', n);
    if (nl) return length + static_cast<std::size_t>(static_cast<const char*>(nl) - block) + 1;
    length += n;
  }
  return end_seen && !incoming_pending() ? length : 0;
}

}  // namespace

bool input_examine_line(char* line, std::size_t cap) {
  line[0] = 0;
  if (cap < 2) return false;
  for (;;) {
    if (examined < consumed) examined = consumed;
    const std::size_t n = line_length_at(examined);
    if (n > 0) {
      const std::size_t copied = copy_from_queue(examined, line, n < cap - 1 ? n : cap - 1);
      line[copied] = 0;
      examined_start = examined;
      examined += n;
      return true;
    }
    if (!fill(false)) return false;
  }
}

void input_drop_examined_line() {
  if (examined_start < consumed || examined_start >= examined) return;
  std::size_t n = static_cast<std::size_t>(examined - examined_start);
  char last = 0;
  copy_from_queue(examined - 1, &last, 1);
  if (last == '\n') --n;
  zero_in_queue(examined_start, n);
}

void input_rewind_examination() { examined = consumed; }

void input_reset(int fd) {
  input_fd = fd;
  head = tail = 0;
  consumed = examined = examined_start = 0;
  incoming_length = 0;
  incoming_too_long = incoming_cut = false;
  if (spill_fd == SPILL_UNOPENED) open_spill();
  empty_spill();
  end_seen = false;
  last_refused = false;
}

void input_limit_buffer(std::size_t bytes) {
  const std::size_t least = 2 * LINE_BUFFER_SIZE + REFUSED_SHOWN;
  buffer_limit = bytes < least ? least : bytes > BUFFER_SIZE ? BUFFER_SIZE : bytes;
  compact_buffer();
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

bool next_word(const char*& p, char* word, std::size_t cap) {
  while (is_blank(*p)) ++p;
  std::size_t n = 0;
  while (*p && !is_blank(*p)) {
    if (n + 1 < cap) word[n++] = *p;
    ++p;
  }
  word[n] = 0;
  return n > 0;
}
