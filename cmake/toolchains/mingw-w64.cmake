# Windows with Debian's MinGW-w64, for the target that MINGW_TARGET names (the toolchain
# files of the two word sizes set it and include this one). MINGW_THREADS, when set, picks
# the compiler variant of that thread model (posix or win32) instead of the system's default.
set(CMAKE_SYSTEM_NAME Windows)
if(MINGW_THREADS)
  set(CMAKE_CXX_COMPILER ${MINGW_TARGET}-g++-${MINGW_THREADS})
else()
  set(CMAKE_CXX_COMPILER ${MINGW_TARGET}-g++)
endif()
set(CMAKE_RC_COMPILER ${MINGW_TARGET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
