// SPDX-License-Identifier: MIT
// The text of floating-point values: a decimal number, perhaps with an
// exponent, read into its significant digits and a power of ten; and the
// one form decode writes, plain ("0.1", "-118.625", "100") for magnitudes
// from 1E-7 to below 1E+21 and with an exponent otherwise ("1.5E+75",
// "5.4E-79": one digit before the point, the exponent's sign always).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fields/field_plan.h"

namespace zuldt {
namespace records {

// digits x 10^exponent: no leading or trailing zero in `digits`, "" for 0.
struct DecimalValue {
    bool negative = false;
    std::string digits;
    std::int64_t exponent = 0;
};

// Reads the forms the other number fields take ("-12.50", " 7 ", "+.5",
// "3.") and an exponent after the digits ("1.5E+75", "2e-3"). A fault names
// the character at fault, from 1.
FieldFault parse_float_text(std::string_view value, DecimalValue& out);

// The most characters format_float_text writes.
constexpr std::size_t kFloatTextRoom = 32;

// Writes the value `digits` x 10^exponent (digits as DecimalValue holds
// them, at most 20) in the form above and moves `out` past it.
void format_float_text(char*& out, bool negative, std::string_view digits, std::int64_t exponent);

}  // namespace records
}  // namespace zuldt
