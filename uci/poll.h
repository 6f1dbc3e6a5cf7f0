// uci/poll.h: the time tests of the input poll (pollInput itself is declared in uci/control.h,
// the header the search includes)
#pragma once
#include <cstdint>

bool softBudgetUsed(int32_t elapsed);   // the soft-budget tests of an iteration's end, from the root search's flags
