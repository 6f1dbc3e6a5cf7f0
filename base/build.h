// base/build.h: what tells the three builds apart
#pragma once
#include <cstdint>

#if defined(VESK_BASIC)
constexpr bool BasicBuild = true;
#else
constexpr bool BasicBuild = false;
#endif

// The suffix names the 64-bit instruction set: "arm64" on 64-bit ARM, "x64" on x86-64 (and
// on any other 64-bit processor); the 32-bit builds carry none. The WebAssembly build is
// named for its host instead, which is what a user chooses it by.
#if defined(__EMSCRIPTEN__)
constexpr const char* EngineName = "Vesk 1.1 WebAssembly";
#elif defined(__aarch64__) || defined(_M_ARM64)
constexpr const char* EngineName = "Vesk 1.1 arm64";
#elif UINTPTR_MAX > 0xFFFFFFFFu
constexpr const char* EngineName = "Vesk 1.1 x64";
#else
constexpr const char* EngineName = "Vesk 1.1";
#endif
