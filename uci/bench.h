// uci/bench.h: the fixed-position benchmark
#pragma once

void runBenchmark();
