// placeholder until the platform layer lands
#include "uci/platform.h"

bool     cpuHasPopcount() { return __builtin_cpu_supports("popcnt"); }
uint32_t tickCount() { return 0; }
void     prepareInput() {}
bool     inputPending() { return false; }
