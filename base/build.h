// base/build.h: what tells the three builds apart
#pragma once

#if defined(VESK_BASIC)
constexpr bool BasicBuild = true;
#else
constexpr bool BasicBuild = false;
#endif

#if defined(__x86_64__) || defined(_M_X64)
constexpr const char* EngineName = "Vesk 1.1 x64";
#else
constexpr const char* EngineName = "Vesk 1.1";
#endif
