// uci/bench.h: the fixed-position benchmark
#pragma once

extern int    benchmarkRunning;   // while set, the loop answers only isready, stop and quit
constexpr int BenchmarkRunning = 1, PerftRunning = 2;   // its values

constexpr int BenchMinDepth = 5, BenchMaxDepth = 32;   // the depths it searches

void runBenchmark();                    // "bench [depth]": reads inputLine, prints the node counts and speed
int  benchmarkDepth(const char* line);   // the depth a "bench" line asks for, clamped to 5..32
