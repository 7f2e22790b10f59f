// The command interpreter and main loop fed arbitrary input lines.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "frontend/commands.h"
#include "frontend/input.h"
#include "frontend/mainloop.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz_init();
  fuzz_new_game();
  const int fd = memfd_create("fuzz-input", 0);
  if (fd < 0) return 0;
  if (size && write(fd, data, size) != static_cast<ssize_t>(size)) {
    close(fd);
    return 0;
  }
  lseek(fd, 0, SEEK_SET);
  input_reset(fd);
  main_loop();
  fuzz_check_state("after the input");
  input_reset(0);
  close(fd);
  return 0;
}
