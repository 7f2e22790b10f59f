// The command interpreter and main loop fed arbitrary input lines. An input
// that starts with "!" is live input, as from a pipe (the rest of it): all
// of it has arrived when the engine starts, so every line waits while the
// engine thinks and the end of input stops its searches; the reader's
// buffer is then small, so that waiting lines also reach the spill file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "frontend/commands.h"
#include "frontend/input.h"
#include "frontend/mainloop.h"
#include "frontend/searchinput.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// "both" plays a whole game by itself, seconds per input in this build;
// its lines are left out so that the fuzzer spends its time on the rest.
std::string without_both_lines(const uint8_t* data, std::size_t size) {
  std::string kept;
  std::size_t start = 0;
  while (start < size) {
    const void* nl = std::memchr(data + start, '\n', size - start);
    const std::size_t end = nl ? static_cast<const uint8_t*>(nl) - data + 1 : size;
    std::size_t w = start;
    while (w < end && (data[w] == ' ' || data[w] == '\t')) ++w;
    const bool both = end - w >= 4 && std::memcmp(data + w, "both", 4) == 0 &&
                      (end - w == 4 || data[w + 4] == ' ' || data[w + 4] == '\n' || data[w + 4] == '\t');
    if (!both) kept.append(reinterpret_cast<const char*>(data + start), end - start);
    start = end;
  }
  return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* raw, std::size_t raw_size) {
  fuzz_init();
  fuzz_new_game();
  const bool live = raw_size > 0 && raw[0] == '!';
  if (live) {
    ++raw;
    --raw_size;
  }
  const std::string input = without_both_lines(raw, raw_size);
  const auto* data = reinterpret_cast<const uint8_t*>(input.data());
  const std::size_t size = input.size();
  const int fd = memfd_create("fuzz-input", 0);
  if (fd < 0) return 0;
  if (size && write(fd, data, size) != static_cast<ssize_t>(size)) {
    close(fd);
    return 0;
  }
  lseek(fd, 0, SEEK_SET);
  input_reset(fd);
  input_count_as_live(live ? 1 : 0);
  input_limit_buffer(live ? 0 : std::size_t{1} << 20);
  main_loop();
  fuzz_check_state("after the input");
  input_reset(0);
  input_count_as_live(-1);
  input_limit_buffer(std::size_t{1} << 20);
  close(fd);
  return 0;
}
