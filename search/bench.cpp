#include "search/bench.h"

int64_t run_bench() { return 0; }
