// base/build.h: what tells the three builds apart
#pragma once
#include <cstdint>

#if defined(VESK_BASIC)
constexpr bool BasicBuild = true;
#else
constexpr bool BasicBuild = false;
#endif

// The suffix names the word size, not the processor: every 64-bit build carries it. The
// WebAssembly build is named for its host instead, which is what a user chooses it by.
#if defined(__EMSCRIPTEN__)
constexpr const char* EngineName = "Vesk 1.1 WebAssembly";
#elif UINTPTR_MAX > 0xFFFFFFFFu
constexpr const char* EngineName = "Vesk 1.1 x64";
#else
constexpr const char* EngineName = "Vesk 1.1";
#endif
