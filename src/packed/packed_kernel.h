// SPDX-License-Identifier: MIT
// The packed kernels: the rules of a packed field, checked and converted on
// caller-owned buffers, with no frame, no trace, no separator and no
// allocation. The exported functions run them and add the C interface's
// text form; the record layer may call them directly.
#pragma once

#include <cstdint>

#include <zuldt.h>

#include "kernel/decimal_digits.h"
#include "packed/packed_check_and_copy.h"
#include "text/decimal_text_scanner.h"

namespace zuldt {

// The digit characters that ConvertPacked writes for a `length`-byte field:
// 2 x `length` - 1, none for an empty field. 64-bit, so it cannot wrap.
constexpr std::uint64_t PackedDigitCount(std::uint32_t length) noexcept {
    return length == 0 ? 0 : 2 * std::uint64_t{length} - 1;
}

// Checks the `length`-byte packed field at `source` and, when every digit
// nibble holds 0 to 9, writes its PackedDigitCount(length) digits to
// `digits` and gives them with the sign (D or B negative) and `scale`, which
// is passed on as it is. At a bad byte it gives that byte's 1-based position
// and writes nothing. Nothing outside the field and the digits is touched.
DecimalResult ConvertPacked(char* digits, const unsigned char* source, std::uint32_t length,
                            std::int32_t scale) noexcept;

// Writes the digits of an accepted text, right-aligned, to the `length`-byte
// packed field at `target` behind the sign nibble F (non-negative) or D
// (negative, also for -0). The runs hold at most 2 x `length` - 1 digits, as
// the scanner's limit of 2 x `length` leaves them; the bytes to the left of
// the digits are not written, so the caller fills the field with 00 first.
void EncodePacked(unsigned char* target, std::uint32_t length, bool negative,
                  const DigitRuns& digits) noexcept;

// Checks the ASCIIPacked field at `source`, copying it as CheckAndCopyPacked
// does; a sign nibble other than 3 or B then gives `length`, the copy made.
DataTransformStatus CheckAndCopyPcPacked(unsigned char* target, const unsigned char* source,
                                         std::uint32_t length) noexcept;

// Checks the packed field at `source` and copies it with its sign nibble
// made the PC's: B for D or B, 3 for any other.
DataTransformStatus CopyToPcPacked(unsigned char* target, const unsigned char* source,
                                   std::uint32_t length) noexcept;

}  // namespace zuldt
