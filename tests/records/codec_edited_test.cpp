// SPDX-License-Identifier: MIT
// Edited pictures in the record layer: what the copybook reader makes of
// them, BLANK WHEN ZERO (set on the item), and the PC code page.
#include <gtest/gtest.h>
#include <zuldt_records.hpp>

#include <string>

#include "codec_test_support.h"

namespace {

using codec_test::decode_one;
using codec_test::encode_one;
using codec_test::host;
using codec_test::one_field;

struct PictureCase {
    const char* picture;
    zuldt::FieldKind kind;
    std::uint32_t length;
    std::uint16_t digits;
    std::uint16_t scale;
};

TEST(EditedPicture, TheReaderGivesLengthDigitsAndScale) {
    const PictureCase cases[] = {
        {"ZZ,ZZ9.99CR", zuldt::FieldKind::Edited, 11, 7, 2},
        {"$$$,$$9.99-", zuldt::FieldKind::Edited, 11, 7, 2},  // the first $ holds no digit
        {"***.**", zuldt::FieldKind::Edited, 6, 5, 2},
        {"ZZ9V99", zuldt::FieldKind::Edited, 5, 5, 2},  // V takes no byte
        {"+(4)9", zuldt::FieldKind::Edited, 5, 4, 0},
        {"99/99/99", zuldt::FieldKind::Edited, 8, 6, 0},
        {"X(3)BX(2)0/", zuldt::FieldKind::EditedText, 8, 0, 0},
        {"99/XX", zuldt::FieldKind::EditedText, 5, 0, 0},
    };
    for (const PictureCase& c : cases) {
        const zuldt::Layout layout = one_field(std::string("PIC ") + c.picture);
        const zuldt::Item& item = layout.items[1];
        EXPECT_EQ(item.kind, c.kind) << c.picture;
        EXPECT_EQ(item.length, c.length) << c.picture;
        EXPECT_EQ(item.digits, c.digits) << c.picture;
        EXPECT_EQ(item.scale, c.scale) << c.picture;
        EXPECT_EQ(item.picture, c.picture);
    }
}

TEST(EditedPicture, BlankWhenZeroWritesAndReadsZeroAsBlanks) {
    zuldt::Layout layout = one_field("PIC ZZ9.99");
    const zuldt::RecordCodec plain(layout, {});
    layout.items[1].blank_when_zero = true;
    const zuldt::RecordCodec blank(layout, {});
    zuldt::CodecOptions strict_options;
    strict_options.strict = true;
    const zuldt::RecordCodec strict(layout, strict_options);

    EXPECT_EQ(encode_one(blank, "0").value, "404040404040");
    EXPECT_EQ(encode_one(plain, "0").value, "4040F04BF0F0");  // "  0.00"
    EXPECT_EQ(encode_one(blank, "1").value, "4040F14BF0F0");
    EXPECT_EQ(decode_one(blank, host("404040404040")).value, "0.00");
    EXPECT_EQ(decode_one(strict, host("404040404040")).value, "0.00");
    // The MOVE form of zero in a BLANK WHEN ZERO field is blanks only.
    const auto zero_shown = decode_one(strict, host("4040F04BF0F0"));
    EXPECT_EQ(zero_shown.status, zuldt::Status::Position);
    EXPECT_EQ(zero_shown.position, 3U);
    EXPECT_EQ(decode_one(blank, host("4040F04BF0F0")).value, "0.00");
    // Without the clause blanks show no number: a 9 must hold a digit.
    const auto blanks = decode_one(plain, host("404040404040"));
    EXPECT_EQ(blanks.status, zuldt::Status::Position);
    EXPECT_EQ(blanks.position, 3U);
}

TEST(EditedPicture, APcCodePageWritesAscii) {
    zuldt::CodecOptions options;
    options.codepage = "ascii";
    const zuldt::RecordCodec codec(one_field("PIC $$9.99-"), options);
    EXPECT_EQ(encode_one(codec, "-1.5").value, "2024312E35302D");  // " $1.50-"
    EXPECT_EQ(decode_one(codec, host("2024312E35302D")).value, "-1.50");
}

TEST(EditedPicture, TheCodecsDecimalPointDecidesTheScale) {
    const zuldt::Layout layout = one_field("PIC 9.999");
    EXPECT_EQ(layout.items[1].scale, 3U);
    zuldt::CodecOptions comma;
    comma.decimal_point = zuldt::DecimalPoint::Comma;
    const zuldt::RecordCodec codec(layout, comma);
    EXPECT_EQ(codec.layout().items[1].scale, 0U);
    EXPECT_EQ(decode_one(codec, host("F14BF2F3F4")).value, "1234");  // "1.234"
    // A picture only one of the points makes valid is refused by the other.
    const zuldt::Layout comma_only = one_field("PIC Z.ZZ9,99");
    EXPECT_THROW(zuldt::RecordCodec(comma_only, {}), zuldt::CodecError);
}

}  // namespace
