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

using zuldt::records::DecimalText;
using zuldt::records::Exponent;
using zuldt::records::FaultReason;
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

// The reader of plain decimal values the binary, edited and float encoders
// share: the parts it finds, and the refusal and its 1-based position. A
// refusal keeps what was read before it (the binary encoder refuses a minus
// sign or a cut fraction ahead of what follows them).
TEST(ReadDecimalValue, PartsAndRefusals) {
    struct Case {
        const char* value;
        Exponent exponent;
        FaultReason reason;  // None: read
        std::uint32_t position;
        bool negative;
        const char* integer;
        const char* fraction;
        const char* power;  // the exponent's digits
    };
    const Exponent no = Exponent::Refused;
    const Exponent yes = Exponent::Taken;
    const FaultReason ok = FaultReason::None;
    const FaultReason none = FaultReason::NoDigit;
    const FaultReason bad = FaultReason::NotANumberCharacter;
    const Case cases[] = {
        {"  -12.50  ", no, ok, 0, true, "12", "50", ""},
        {"+.5", no, ok, 0, false, "", "5", ""},
        {"3.", no, ok, 0, false, "3", "", ""},
        {"- 7", no, ok, 0, true, "7", "", ""},
        {"", no, none, 1, false, "", "", ""},
        {"   ", no, none, 4, false, "", "", ""},
        {"-", no, none, 2, true, "", "", ""},
        {".", no, none, 2, false, "", "", ""},
        {"x", no, bad, 1, false, "", "", ""},
        {"-.x", no, bad, 3, true, "", "", ""},
        {"--1", no, bad, 2, true, "", "", ""},
        {"1 2", no, bad, 2, false, "1", "", ""},
        {"1  x", no, bad, 4, false, "1", "", ""},
        {"-12.5x", no, bad, 6, true, "12", "5", ""},
        {"1.2.3", no, bad, 4, false, "1", "2", ""},
        {"1E5", no, bad, 2, false, "1", "", ""},
        {"1E5", yes, ok, 0, false, "1", "", "5"},
        {" -2.5e-03 ", yes, ok, 0, true, "2", "5", "03"},
        {"1E", yes, none, 3, false, "1", "", ""},
        {"1E+", yes, none, 4, false, "1", "", ""},
        {"1Ex", yes, bad, 3, false, "1", "", ""},
        {"1E5 6", yes, bad, 4, false, "1", "", "5"},
        {"1E5.", yes, bad, 4, false, "1", "", "5"},
        {"E5", yes, bad, 1, false, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("value \"") + c.value + "\"");
        const std::string_view value = c.value;
        DecimalText text;
        const FieldFault f = zuldt::records::read_decimal_value(value, c.exponent, text);
        EXPECT_EQ(f.reason, c.reason);
        EXPECT_EQ(f.position, c.position);
        EXPECT_EQ(f.status == zuldt::Status::Ok, c.reason == ok);
        EXPECT_EQ(text.negative, c.negative);
        const auto run = [&](std::size_t begin, std::size_t end) {
            return std::string(value.substr(begin, end - begin));
        };
        EXPECT_EQ(run(text.integer_begin, text.integer_end), c.integer);
        EXPECT_EQ(run(text.fraction_begin, text.fraction_end), c.fraction);
        EXPECT_EQ(run(text.exponent_begin, text.exponent_end), c.power);
    }
}

}  // namespace
