// SPDX-License-Identifier: MIT
// Packed decimal as UTF-16 text, and back.
#include <cstdint>

#include <zuldt.h>

#include "packed/packed_text_length.h"
#include "wide/decimal_field_wide.h"

extern "C" ZULDT_API DataTransformStatus zulDT_PackedToWide(DataTransformWideChar* target,
                                                            const unsigned char* source,
                                                            std::uint32_t length,
                                                            std::int32_t decimalPosition) {
    // Both arguments must describe the same text: a length function that counts short would leave
    // the tail narrow, one that counts long would widen bytes that were not part of the text.
    return zuldt::DecimalFieldToWide<zulDT_PackedToASCII, zuldt::PackedTextLength>(
        target, source, length, decimalPosition);
}

extern "C" ZULDT_API DataTransformStatus zulDT_WideToPacked(unsigned char* target,
                                                            const DataTransformWideChar* source,
                                                            std::uint32_t length,
                                                            std::int32_t decimalPosition) {
    // `length` is the size of the packed field, not of the text, whose end is found by its NUL.
    // The target is handed only to zulDT_ASCIIToPacked, after the copy succeeds.
    return zuldt::WideToDecimalField<zulDT_ASCIIToPacked>(target, source, length, decimalPosition);
}
