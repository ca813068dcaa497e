// SPDX-License-Identifier: MIT
#include <zuldt.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/guarded_buffer.h"

namespace {

using zuldt_test::Bytes;
using zuldt_test::GuardedBuffer;
using zuldt_test::Hex;

using SwapFunction = DataTransformStatus (*)(unsigned char*, const unsigned char*);

// One field as hex text and its reversal. The number of bytes in source must be the width that
// swap handles, because the test sizes its buffers from it.
struct SwapCase {
    SwapFunction swap;
    const char* source;
    const char* expected;
};

const SwapCase kSwapCases[] = {
    {zulDT_Bin2ToBin2, "12 34", "34 12"},
    {zulDT_Bin2ToBin2, "00 01", "01 00"},
    {zulDT_Bin2ToBin2, "FF FE", "FE FF"},
    {zulDT_Bin2ToBin2, "80 00", "00 80"},
    {zulDT_Bin4ToBin4, "12 34 56 78", "78 56 34 12"},
    {zulDT_Bin4ToBin4, "80 00 00 00", "00 00 00 80"},
    {zulDT_Bin4ToBin4, "FF FF FF FE", "FE FF FF FF"},
};

// Both buffers end at a guard page: a byte read or written past the field
// faults.
TEST(ByteSwap, ReversesExactlyTheFieldAndIsItsOwnInverse) {
    for (const SwapCase& c : kSwapCases) {
        SCOPED_TRACE(c.source);
        const std::vector<unsigned char> original = Bytes(c.source);
        GuardedBuffer source(original);
        GuardedBuffer target(original.size());
        // The fill makes a byte that was never written show up as EE in the comparison below.
        target.Fill(0xEE);
        ASSERT_EQ(c.swap(target.bytes(), source.bytes()), DT_OK);
        EXPECT_EQ(Hex(target.contents()), c.expected);

        // The second swap reads the first one's output, so 12 34 goes to 34 12 and must come back
        // as 12 34.
        GuardedBuffer back(original.size());
        ASSERT_EQ(c.swap(back.bytes(), target.bytes()), DT_OK);
        EXPECT_EQ(back.contents(), original);
    }
}

TEST(ByteSwap, LeavesTheBytesAfterTheFieldAlone) {
    const unsigned char source[6] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
    // The two calls share this target, and their order counts. After the two-byte swap the zeros
    // at offsets 2 and 3 show that it stopped at its field; run after the four-byte swap, it would
    // leave 34 12 there instead.
    unsigned char target[6] = {0, 0, 0, 0, 0xEE, 0xEE};
    ASSERT_EQ(zulDT_Bin2ToBin2(target, source), DT_OK);
    EXPECT_EQ(Hex({target, target + 6}), "34 12 00 00 EE EE");
    ASSERT_EQ(zulDT_Bin4ToBin4(target, source), DT_OK);
    EXPECT_EQ(Hex({target, target + 6}), "78 56 34 12 EE EE");
}

// One buffer as both target and source is reversed in place.
TEST(ByteSwap, ReversesInPlace) {
    // A swap that stored its first byte before reading both would give 34 34 here.
    unsigned char bin2[2] = {0x12, 0x34};
    ASSERT_EQ(zulDT_Bin2ToBin2(bin2, bin2), DT_OK);
    EXPECT_EQ(Hex({bin2, bin2 + 2}), "34 12");

    unsigned char bin4[4] = {0x12, 0x34, 0x56, 0x78};
    ASSERT_EQ(zulDT_Bin4ToBin4(bin4, bin4), DT_OK);
    EXPECT_EQ(Hex({bin4, bin4 + 4}), "78 56 34 12");
}

}  // namespace
