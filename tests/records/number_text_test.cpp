// SPDX-License-Identifier: MIT
// The fast preparation of a packed or zoned writer's text against the plain
// one that keeps a position for every character: the same refusal, the same
// text, and the same value position for every place a writer may name.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fields/number_text.h"

namespace {

using zuldt::records::FieldFault;
using zuldt::records::LibraryNumber;

void expect_same(const std::string& value, std::uint16_t scale, bool field_signed, char separator) {
    SCOPED_TRACE("value \"" + value + "\" scale " + std::to_string(scale) +
                 (field_signed ? " signed" : " unsigned") + " separator " + separator);
    LibraryNumber fast;
    LibraryNumber plain;
    const FieldFault f = fast.prepare_decimal(value, scale, field_signed, separator);
    const FieldFault p = plain.prepare_decimal_reference(value, scale, field_signed, separator);
    ASSERT_EQ(f.status, p.status);
    ASSERT_EQ(f.reason, p.reason);
    ASSERT_EQ(f.position, p.position);
    if (p.status != zuldt::Status::Ok) {
        return;
    }
    ASSERT_EQ(std::string(fast.text()), std::string(plain.text()));
    ASSERT_EQ(std::string(fast.text_with_one_more_blank()),
              std::string(plain.text_with_one_more_blank()));
    ASSERT_EQ(fast.size(), plain.size());
    for (std::uint32_t t = 0; t <= plain.size() + 2; ++t) {
        ASSERT_EQ(fast.value_position(t), plain.value_position(t)) << "text position " << t;
    }
}

TEST(PrepareDecimal, MatchesThePlainWayOnHandPickedValues) {
    const std::vector<std::string> values = {"0",
                                             "12",
                                             "-12.5",
                                             "+3.",
                                             ".5",
                                             "-.25",
                                             "  7 ",
                                             " - 8",
                                             "1.2.3",
                                             "12.345",
                                             "1e5",
                                             "",
                                             " ",
                                             "-",
                                             ".",
                                             "a1",
                                             "1,5",
                                             std::string("1\0", 2),
                                             "\xC3\xA9"
                                             "1",
                                             "00012.10",
                                             "12.500",
                                             "12.5001",
                                             ".000",
                                             "-.0 ",
                                             "7.00x",
                                             "-0.00",
                                             "9999999999999999999999999999999",
                                             "12 ",
                                             "1 2",
                                             "1.x",
                                             "--1",
                                             "+",
                                             std::string(200, '7') + ".5",
                                             "3" + std::string(140, ' '),
                                             ";1",
                                             "1;5"};
    for (const std::string& value : values) {
        for (const int scale : {0, 1, 2, 5, 31}) {
            for (const bool field_signed : {true, false}) {
                for (const char separator : {'.', ',', ';'}) {
                    expect_same(value, static_cast<std::uint16_t>(scale), field_signed, separator);
                }
            }
        }
    }
}

// Short random strings over the characters the grammar cares about find
// the orders no hand-picked list thinks of.
TEST(PrepareDecimal, MatchesThePlainWayOnRandomValues) {
    std::mt19937 random(20261224);
    const std::string alphabet = "0123456789.-+ ,x\x80";
    for (int n = 0; n < 20000; ++n) {
        std::string value(random() % 12, ' ');
        for (char& c : value) {
            c = alphabet[random() % alphabet.size()];
        }
        const auto scale = static_cast<std::uint16_t>(random() % 6);
        expect_same(value, scale, random() % 2 == 0, random() % 2 == 0 ? '.' : ',');
    }
}

}  // namespace
