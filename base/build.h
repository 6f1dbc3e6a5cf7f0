// base/build.h: what tells the builds apart
#pragma once
#include <cstdint>

#if defined(VESK_BASIC)
constexpr bool BasicBuild = true;
#else
constexpr bool BasicBuild = false;
#endif

// The plus build is the 64-bit engine with the options that only it carries (the search
// on several threads); the three others stay single-threaded. The WebAssembly builds are
// made of it too.
#if defined(VESK_PLUS)
constexpr bool PlusBuild = true;
#define VESK_EDITION "Plus "
#else
constexpr bool PlusBuild = false;
#define VESK_EDITION ""
#endif

// The suffix names the 64-bit instruction set: "arm64" on 64-bit ARM, "x64" on x86-64 (and
// on any other 64-bit processor); the 32-bit builds carry none. The WebAssembly build is
// named for its host instead, which is what a user chooses it by.
#if defined(__EMSCRIPTEN__)
constexpr const char* EngineName = "Vesk 1.1 " VESK_EDITION "WebAssembly";
#elif defined(__aarch64__) || defined(_M_ARM64)
constexpr const char* EngineName = "Vesk 1.1 " VESK_EDITION "arm64";
#elif UINTPTR_MAX > 0xFFFFFFFFu
constexpr const char* EngineName = "Vesk 1.1 " VESK_EDITION "x64";
#else
constexpr const char* EngineName = "Vesk 1.1";
#endif
#undef VESK_EDITION

// Each build as one bit, so that a feature can name the builds that have it in one mask (the
// option table's rows do): the basic 32-bit build, the full builds (vesk and vesk-32, and the
// cross builds of vesk), and the plus build (and the browser build made from it).
enum BuildBit : unsigned { BasicBit = 1, FullBit = 2, PlusBit = 4 };
constexpr unsigned ThisBuild = BasicBuild ? BasicBit : PlusBuild ? PlusBit : FullBit;

#if defined(VESK_PLUS) && (defined(VESK_BASIC) || (UINTPTR_MAX <= 0xFFFFFFFFu && !defined(__EMSCRIPTEN__)))
#error "the plus build is a 64-bit (or WebAssembly) build with the full option set"
#endif

// The transposition table and the PV hash are read and written by several searchers at once,
// without locks, on purpose (search/threads.h says what guards every reader). A
// ThreadSanitizer build leaves the routines that do it uninstrumented, so that it reports
// every other race; the table's resize and clear stay instrumented, since they must find
// every helper idle.
#if defined(VESK_TSAN)
#define VESK_TABLE_RACES __attribute__((no_sanitize("thread")))
#else
#define VESK_TABLE_RACES
#endif

// A variable whose initializer is a constant, declared as such where it is only declared: a
// thread-local one is then reached directly, with no call to a dynamic initializer before
// each use (which the undefined-behaviour sanitizer's build also reads as a load through a
// null pointer). The compiler checks that the definition's initializer is indeed constant.
#if defined(__clang__)
#define VESK_CONSTANT_INIT [[clang::require_constant_initialization]]
#elif defined(__GNUC__) && __GNUC__ >= 10
#define VESK_CONSTANT_INIT __constinit
#else
#define VESK_CONSTANT_INIT
#endif
