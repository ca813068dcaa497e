// SPDX-License-Identifier: MIT
// The zoned kernels: the rules of a zoned field, checked and converted on
// caller-owned buffers, with no frame, no trace, no separator and no
// allocation. The exported functions run them and add the C interface's
// text form; the record layer may call them directly.
#pragma once

#include <cstdint>

#include <zuldt.h>

#include "kernel/decimal_digits.h"
#include "text/decimal_text_scanner.h"
#include "zoned/zoned_check_and_copy.h"

namespace zuldt {

// Checks the `length`-byte zoned field at `source` and, when it passes,
// writes its `length` digits to `digits` and gives them with the sign (zone
// D or B in the last byte negative) and `scale`, which is passed on as it
// is. At a bad byte it gives that byte's 1-based position and writes
// nothing. Nothing outside the field and the digits is touched.
DecimalResult ConvertZoned(char* digits, const unsigned char* source, std::uint32_t length,
                           std::int32_t scale) noexcept;

// Writes the digits of an accepted text, right-aligned, to the `length`-byte
// zoned field at `target`, and the zone D into the last byte of a negative
// value (also -0). The runs hold at most `length` digits; the bytes to the
// left of them are not written, so the caller fills the field with F0 first.
void EncodeZoned(unsigned char* target, std::uint32_t length, bool negative,
                 const DigitRuns& digits) noexcept;

// Checks the zoned field at `source` and writes its ASCIIZoned form: F0-F9
// become 30-39, and the last byte takes the zone B (zone D or B) or 3. A bad
// byte leaves plain copies of the bytes before it.
DataTransformStatus CopyToPcZoned(unsigned char* target, const unsigned char* source,
                                  std::uint32_t length) noexcept;

// Checks the ASCIIZoned field at `source` and writes its zoned form as it
// goes: 30-39 become F0-F9, and a last byte B0-B9 keeps its zone B. A bad
// byte leaves the converted bytes before it.
DataTransformStatus CopyFromPcZoned(unsigned char* target, const unsigned char* source,
                                    std::uint32_t length) noexcept;

}  // namespace zuldt
