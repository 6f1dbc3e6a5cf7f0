# 64-bit Windows with the POSIX thread model, whose C++ library has std::thread (make
# windows builds vesk-plus.exe with it).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MINGW_TARGET x86_64-w64-mingw32)
set(MINGW_THREADS posix)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
