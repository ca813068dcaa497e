// SPDX-License-Identifier: MIT
// Zoned decimal as UTF-16 text, and back.
#include <cstdint>

#include <zuldt.h>

#include "wide/decimal_field_wide.h"
#include "zoned/zoned_text_length.h"

extern "C" ZULDT_API DataTransformStatus zulDT_ZonedToWide(DataTransformWideChar* target,
                                                           const unsigned char* source,
                                                           std::uint32_t length,
                                                           std::int32_t decimalPosition) {
    // A 5-byte field with `decimalPosition` 2 gives 7 characters, sign and separator included, so
    // 14 bytes; with 6, out of range, no separator is placed and 6 characters are widened. At a
    // bad byte its 1-based position is returned, and the raw copies before it stay as they are.
    return zuldt::DecimalFieldToWide<zulDT_ZonedToASCII, zuldt::ZonedTextLength>(
        target, source, length, decimalPosition);
}

extern "C" ZULDT_API DataTransformStatus zulDT_WideToZoned(unsigned char* target,
                                                           const DataTransformWideChar* source,
                                                           std::uint32_t length,
                                                           std::int32_t decimalPosition) {
    // zulDT_ASCIIToZoned gets the copy with its NUL and fills the field; if the copy fails, the
    // target is left untouched.
    return zuldt::WideToDecimalField<zulDT_ASCIIToZoned>(target, source, length, decimalPosition);
}
