// SPDX-License-Identifier: MIT
// A plain model of floating-point encoding, which the tests and fuzzers hold
// the field converters to: the nearest value found by bisection over every
// value of the format in order, each compared exactly with the decimal.
#pragma once

#include <cstdint>
#include <string>

#include "fields/float_text.h"

namespace zuldt {
namespace records {

enum class FloatModel : std::uint8_t { Ibm4, Ibm8, Ieee4, Ieee8 };

// The bits nearest `value` (ties to the even fraction), its sign from
// value.negative; false when it rounds past the largest value.
bool encode_float_reference(const DecimalValue& value, FloatModel model, std::uint64_t& bits);

// The fewest digits whose value the model encodes to IBM `bits` (canonical,
// not zero, sign aside), found by trying each count of digits in turn,
// rounded down and up; of two that do, the nearer.
void shortest_hex_float_reference(std::uint64_t bits, unsigned width, std::string& digits,
                                  std::int64_t& exponent);

}  // namespace records
}  // namespace zuldt
