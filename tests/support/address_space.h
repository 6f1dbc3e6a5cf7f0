// tests/support/address_space.h: a cap on the process's address space, for the tests of what
// the engine does when a table block cannot be had (AddressSanitizer reserves far more
// address space than such a cap allows, so those tests leave the sanitized build out)
#pragma once
#include <sys/resource.h>
#include <cstddef>
#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#define VESK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VESK_ASAN 1
#endif
#endif

namespace support {

// From now on the process may map only `extra` bytes beyond what it has mapped already.
inline void limitAddressSpace(size_t extra) {
    rlimit limit;
    getrlimit(RLIMIT_AS, &limit);
    FILE* f = fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (f) {
        if (fscanf(f, "%lu", &pages) != 1) pages = 0;
        fclose(f);
    }
    limit.rlim_cur = rlim_t(pages) * 4096 + extra;
    setrlimit(RLIMIT_AS, &limit);
}

}   // namespace support
