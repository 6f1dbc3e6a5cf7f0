// The table blocks: zeroed, aligned and usable to their last byte, whatever their size.
#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>
#include "base/memory.h"

namespace {

TEST(TableBlock, ZeroedAlignedAndWritableToTheEnd) {
    const size_t sizes[] = { 64, LargePageSize - 16, 3 * LargePageSize + 4096, size_t(64) << 20 };
    for (size_t bytes : sizes) {
        SCOPED_TRACE(bytes);
        auto* block = static_cast<unsigned char*>(allocateTableBlock(bytes));
        ASSERT_NE(block, nullptr);
        uintptr_t start = reinterpret_cast<uintptr_t>(block);
        EXPECT_EQ(start % 64, 0u);
#if defined(__linux__)
        EXPECT_EQ(start % LargePageSize, 0u);
#endif
        size_t nonzero = 0;
        for (size_t i = 0; i < bytes; i += 4096) nonzero += block[i] != 0;
        EXPECT_EQ(nonzero + block[bytes - 1], 0u);
        memset(block, 0xA5, bytes);   // a block cut short faults here
        releaseTableBlock(block, bytes);
    }
    EXPECT_EQ(allocateTableBlock(0), nullptr);
    EXPECT_EQ(allocateTableBlock(SIZE_MAX - 8), nullptr);
}

// The advice may be refused; the table must be left as it was either way.
TEST(TableBlock, AdviceKeepsStaticTableIntact) {
    static unsigned char table[5 * LargePageSize];
    table[0] = 1;
    table[sizeof table - 1] = 2;
    adviseLargePages(table, sizeof table);
    EXPECT_EQ(table[0], 1);
    EXPECT_EQ(table[sizeof table - 1], 2);
    EXPECT_EQ(table[sizeof table / 2], 0);
}

}  // namespace
