// placeholder until the benchmark lands
#include "uci/bench.h"

void runBenchmark() {}
