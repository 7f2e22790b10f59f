#include "board/ordering.h"

constinit thread_local OrderingTables ordering{};
