/*
 * Checks scanHex, which reads a hexadecimal number from the start of a text as C's scanf family
 * would with a 32-bit unsigned long.
 */
#include "hosts/HexText.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

struct ScanCase {
    const char* text;
    // Counts digits only: with 8, "0x123456789" still gives 0x12345678, the prefix left out of the
    // count. -1 sets no limit.
    int maxDigits;
    std::optional<std::uint32_t> value;
};

void PrintTo(const ScanCase& c, std::ostream* out)
{
    *out << '"' << c.text << "\" max " << c.maxDigits;
}

class ScanHex : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanHex, FollowsTheCLibraryForA32BitUnsignedLong)
{
    EXPECT_EQ(scanHex(QString::fromLatin1(GetParam().text), GetParam().maxDigits), GetParam().value);
}

// A minus sign wraps, so "-2" gives 0xFFFFFFFE, while a number past 32 bits becomes 0xFFFFFFFF
// with or without the sign.
INSTANTIATE_TEST_SUITE_P(Table, ScanHex,
                         ::testing::Values(ScanCase{"\t\n 0xff", -1, 0xFF}, ScanCase{"0x", -1, 0},
                                           ScanCase{"0xg", -1, 0}, ScanCase{"-1", -1, 0xFFFFFFFF},
                                           ScanCase{"-2", -1, 0xFFFFFFFE}, ScanCase{"+a", -1, 0xA},
                                           ScanCase{"100000000", -1, 0xFFFFFFFF},
                                           ScanCase{"-100000000", -1, 0xFFFFFFFF}, ScanCase{"123456789", 8, 0x12345678},
                                           ScanCase{"0x123456789", 8, 0x12345678}, ScanCase{"- 1", -1, std::nullopt},
                                           ScanCase{"x1", -1, std::nullopt}, ScanCase{"  ", -1, std::nullopt}));

} // namespace
