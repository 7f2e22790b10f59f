#include "board/ordering.h"

OrderingTables ordering;
