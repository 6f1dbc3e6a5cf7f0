// uci/bench.h: the fixed-position benchmark
#pragma once

void runBenchmark(const char* line);     // "bench [depth]": prints the node counts and speed
int  benchmarkDepth(const char* line);   // the depth a "bench" line asks for, clamped to 5..32
