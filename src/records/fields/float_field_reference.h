// SPDX-License-Identifier: MIT
// A plain model of floating-point encoding, which the tests and fuzzers hold
// the field converters to: the nearest value found by bisection over every
// value of the format in order, each compared exactly with the decimal.
#pragma once

#include <cstdint>

#include "fields/float_text.h"

namespace zuldt {
namespace records {

enum class FloatModel : std::uint8_t { Ibm4, Ibm8, Ieee4, Ieee8 };

// The bits nearest `value` (ties to the even fraction), its sign from
// value.negative; false when it rounds past the largest value.
bool encode_float_reference(const DecimalValue& value, FloatModel model, std::uint64_t& bits);

}  // namespace records
}  // namespace zuldt
