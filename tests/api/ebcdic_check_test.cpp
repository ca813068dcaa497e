// SPDX-License-Identifier: MIT
#include <zuldt.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/bytes.h"
#include "support/guarded_buffer.h"

namespace {

using zuldt_test::Bytes;
using zuldt_test::GuardedBuffer;
using zuldt_test::Hex;

// The status for a bad field is the position, counted from one, of the first byte below 0x40. The
// bytes before it are already copied and the rest of the target is left alone: C1 3F C3 gives 2
// and C1 EE EE.
TEST(EBCDICToEBCDIC, CopiesTextAndStopsAtTheFirstControlByte) {
    const struct {
        const char* source;
        DataTransformStatus status;
        const char* target;  // EE marks a byte not written
    } cases[] = {
        {"C1 C2 C3", DT_OK, "C1 C2 C3"},
        {"40 40", DT_OK, "40 40"},
        {"FF 40", DT_OK, "FF 40"},
        {"C1 3F C3", 2, "C1 EE EE"},
        {"00", 1, "EE"},
        {"25 C1", 1, "EE EE"},
        {"C1 C1 C1 C1 C1 C1 C1 15", 8, "C1 C1 C1 C1 C1 C1 C1 EE"},
        {"", DT_OK, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        GuardedBuffer source(Bytes(c.source));
        GuardedBuffer target(source.size());
        target.Fill(0xEE);
        EXPECT_EQ(zulDT_EBCDICToEBCDIC(target.bytes(), source.bytes(),
                                       static_cast<std::uint32_t>(source.size())),
                  c.status);
        EXPECT_EQ(Hex(target.contents()), c.target);
    }
}

TEST(EBCDICToEBCDIC, ReadsNoMoreThanTheLength) {
    // C1 C2 00 with a length of 2: the third byte lies on the guard page.
    GuardedBuffer source(Bytes("C1 C2"));
    // The target is one byte longer than the length passed, so its last EE shows that the write
    // stops there too.
    unsigned char target[3] = {0xEE, 0xEE, 0xEE};
    ASSERT_EQ(zulDT_EBCDICToEBCDIC(target, source.bytes(), 2), DT_OK);
    EXPECT_EQ(Hex({target, target + 3}), "C1 C2 EE");
}

TEST(EBCDICToEBCDIC, EveryByteValue) {
    for (unsigned value = 0; value < 256; ++value) {
        // The valid C1 in front puts the tested byte second, so every value below 0x40 must give
        // status 2 with C1 already copied.
        const unsigned char source[2] = {0xC1, static_cast<unsigned char>(value)};
        unsigned char target[2] = {0xEE, 0xEE};
        const DataTransformStatus status = zulDT_EBCDICToEBCDIC(target, source, 2);
        if (value < 0x40) {
            ASSERT_EQ(status, 2U) << value;
            ASSERT_EQ(target[1], 0xEE) << value;
        } else {
            ASSERT_EQ(status, DT_OK) << value;
            ASSERT_EQ(target[1], value) << value;
        }
        ASSERT_EQ(target[0], 0xC1);
    }
}

TEST(EBCDICToEBCDIC, ALargeFieldIsCopiedWhole) {
    std::vector<unsigned char> field(1 << 20);
    for (std::size_t i = 0; i < field.size(); ++i) {
        // The pattern runs through the 192 values 0x40 to 0xFF and starts again, so no byte of the
        // field stops the copy.
        field[i] = static_cast<unsigned char>(0x40 + i % 0xC0);
    }
    GuardedBuffer source(field);
    GuardedBuffer target(field.size());
    ASSERT_EQ(zulDT_EBCDICToEBCDIC(target.bytes(), source.bytes(),
                                   static_cast<std::uint32_t>(field.size())),
              DT_OK);
    EXPECT_EQ(target.contents(), field);

    // Only the last byte turns bad, so the status must be the full length, 1048576. The target
    // still holds the first copy, which is why its contents are not compared again.
    source.bytes()[field.size() - 1] = 0x3F;
    EXPECT_EQ(zulDT_EBCDICToEBCDIC(target.bytes(), source.bytes(),
                                   static_cast<std::uint32_t>(field.size())),
              field.size());
}

}  // namespace
