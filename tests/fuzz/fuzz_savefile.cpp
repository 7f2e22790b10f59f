// The saved-game loader fed arbitrary file contents.
#include <cstddef>
#include <cstdint>

#include "gamefile/savefile.h"
#include "search/snapshot.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz_init();
  fuzz_new_game();
  fuzz_write_file("fuzz.sav", data, size);
  load_game_from(position, "fuzz.sav");
  fuzz_check_state("after loading");
  return 0;
}
