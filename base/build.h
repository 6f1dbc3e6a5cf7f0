// base/build.h: what tells the three builds apart
#pragma once
#include <cstdint>

#if defined(VESK_BASIC)
constexpr bool BasicBuild = true;
#else
constexpr bool BasicBuild = false;
#endif

// The suffix names the word size, not the processor: every 64-bit build carries it.
#if UINTPTR_MAX > 0xFFFFFFFFu
constexpr const char* EngineName = "Vesk 1.1 x64";
#else
constexpr const char* EngineName = "Vesk 1.1";
#endif
