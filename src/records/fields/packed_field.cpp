// SPDX-License-Identifier: MIT
#include "fields/packed_field.h"

#include <zuldt.h>

#include "fields/decimal_separator.h"
#include "fields/number_text.h"
#include "fields/wide_decimal.h"
#include "fields/writer_status.h"

namespace zuldt {
namespace records {
namespace {

// An even number of picture digits leaves the first nibble as padding.
bool has_pad_nibble(const FieldPlan& field) { return field.digits % 2 == 0; }

// Past 31 digits (16 bytes) the record layer's own code stands in for the library's.
bool is_wide(std::uint32_t length) { return length > kMostLibraryDigits / 2 + 1; }

}  // namespace

FieldFault decode_packed(const FieldPlan& field, bool strict, const unsigned char* bytes,
                         char*& out) {
    const std::uint32_t n = field.length;
    const unsigned pad = bytes[0] >> 4U;
    if (has_pad_nibble(field) && pad != 0 && pad <= 9) {
        return fault(Status::TooManyDigits, FaultReason::PadDigit, 1);
    }
    // The library writes straight into the output, made plain in place.
    char* const text = out;
    const std::uint32_t status =
        is_wide(n) ? wide_packed_to_text(text, bytes, n, field.scale, library_decimal_separator())
                   : zulDT_PackedToASCII(text, bytes, n, field.scale);
    if (status != DT_OK) {
        return fault(Status::Position, FaultReason::NotPackedDigits, status, status);
    }
    const unsigned sign = bytes[n - 1] & 0x0FU;
    if (!takes_sign(field, strict, sign)) {
        return sign_fault(field, strict, sign, n);
    }
    out = normalise_library_number(text, 2 * n - 1, field.scale);
    return {};
}

FieldFault encode_packed(const FieldPlan& field, std::string_view value, unsigned char* bytes) {
    LibraryNumber number;
    if (FieldFault f = number.prepare_decimal(value, field.scale, field.sign != SignMode::Unsigned,
                                              library_decimal_separator());
        f.status != Status::Ok) {
        return f;
    }
    const std::uint32_t n = field.length;
    const FieldFault f = judge_decimal_writer(number, [&](const char* text) {
        return is_wide(n)
                   ? wide_text_to_packed(bytes, text, n, field.scale, library_decimal_separator())
                   : zulDT_ASCIIToPacked(bytes, text, n, field.scale);
    });
    if (f.status != Status::Ok) {
        return f;
    }
    if (has_pad_nibble(field) && (bytes[0] >> 4U) != 0) {
        return fault(Status::Overflow, FaultReason::PictureOverflow, 0);
    }
    // The writer writes F for every non-negative value.
    if ((bytes[n - 1] & 0x0FU) == 0xF) {
        bytes[n - 1] = static_cast<unsigned char>((bytes[n - 1] & 0xF0U) | field.positive_sign);
    }
    return {};
}

}  // namespace records
}  // namespace zuldt
