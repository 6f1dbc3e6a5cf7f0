// uci/bench.h: the fixed-position benchmark
#pragma once

constexpr int MinBenchDepth = 5, MaxBenchDepth = 32;   // the depths a "bench" line may ask for

void runBenchmark(const char* line);     // "bench [depth]": prints the node counts and speed
int  benchmarkDepth(const char* line);   // the depth a "bench" line asks for, clamped to
                                         // MinBenchDepth..MaxBenchDepth
