// SPDX-License-Identifier: MIT
// IBM hexadecimal floating point, big-endian: a sign bit, a 7-bit exponent
// of 16 in excess-64, and a fraction of 24 bits (4 bytes, COMP-1) or 56 (8
// bytes, COMP-2). A value is normalised when its fraction's first hex digit
// is not 0; below the smallest normalised value the fraction runs down
// unnormalised at exponent 0, to 0. Encoding is exact: the value nearest the
// decimal, ties to the even fraction, computed with whole numbers.
#pragma once

#include <cstdint>
#include <string>

#include "fields/float_text.h"

namespace zuldt {
namespace records {

// The bits of the value of `width` bytes (4 or 8) nearest `value`, its sign
// bit from value.negative; false when it rounds past the largest.
bool encode_hex_float(const DecimalValue& value, unsigned width, std::uint64_t& bits);

// Whether encoding the value of `bits` gives `bits` again: normalised, or at
// exponent 0 (zeros of either sign included).
bool hex_float_is_canonical(std::uint64_t bits, unsigned width);

// The canonical bits of the same value: the fraction shifted up a hex
// digit at a time while the exponent allows; a zero of either sign is that
// sign's zero.
std::uint64_t canonical_hex_float(std::uint64_t bits, unsigned width);

// The fewest significant digits (and their power of ten) whose value
// encodes to `bits`, sign aside; of two such, the nearer. `bits` must be
// canonical and its fraction not 0.
void shortest_hex_float(std::uint64_t bits, unsigned width, std::string& digits,
                        std::int64_t& exponent);

}  // namespace records
}  // namespace zuldt
