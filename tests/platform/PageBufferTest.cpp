/*
 * Checks that PageBuffer hands out zeroed memory in whole pages and gives it up when moved from or
 * released.
 */
#include "platform/PageBuffer.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <utility>

using platform::PageBuffer;

TEST(PageBuffer, CommitsWholeZeroFilledPages)
{
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    PageBuffer buffer = PageBuffer::commit(100000);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer.size() % page, 0u);
    EXPECT_GE(buffer.size(), 100000u);
    // The size is rounded up by less than one page. With pages of 4096 bytes, 24 hold only 98304,
    // so 100000 bytes need 25 pages, or 102400 bytes.
    EXPECT_LT(buffer.size(), 100000u + page);
    for (std::size_t i = 0; i < buffer.size(); ++i)
        ASSERT_EQ(buffer.data()[i], 0) << i;
    // The tail gained by rounding up must be writable too, not just the bytes asked for.
    buffer.data()[buffer.size() - 1] = 'x';
}

TEST(PageBuffer, OwnershipMovesAndReleaseEmptiesTheBuffer)
{
    PageBuffer first = PageBuffer::commit(1);
    ASSERT_TRUE(first);
    char* const memory = first.data();
    PageBuffer second = std::move(first);
    EXPECT_FALSE(first);
    EXPECT_EQ(second.data(), memory);
    second.release();
    EXPECT_FALSE(second);
    EXPECT_EQ(second.size(), 0u);
    second.release(); // twice is harmless
    EXPECT_FALSE(PageBuffer::commit(0));
}
