// SPDX-License-Identifier: MIT
// Natural numbers of any size, for the exact arithmetic that floating-point
// fields need: a decimal value is scaled and divided by a power of two with
// no rounding on the way, so that the field's value is the one nearest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zuldt {
namespace records {

class BigNatural {
public:
    BigNatural() = default;
    explicit BigNatural(std::uint64_t value);
    // `digits` are decimal digits only ("" is 0).
    static BigNatural from_digits(std::string_view digits);

    bool is_zero() const { return limbs_.empty(); }
    std::size_t bit_length() const;
    // The low 64 bits.
    std::uint64_t low_bits() const;

    void multiply(std::uint32_t factor);
    void multiply(const BigNatural& factor);
    void add(std::uint32_t addend);
    void add(const BigNatural& addend);
    void multiply_by_power_of_ten(std::uint32_t exponent);
    void multiply_by_power_of_five(std::uint32_t exponent);
    void shift_left(std::size_t bits);
    void halve();  // shifts right by one bit
    // *this - other, for other <= *this.
    void subtract(const BigNatural& other);
    // Divides in place; returns the remainder.
    std::uint32_t divide(std::uint32_t divisor);
    std::string decimal_digits() const;  // "0" for 0

    // Negative, zero or positive as a < b, a == b, a > b.
    static int compare(const BigNatural& a, const BigNatural& b);

private:
    void trim();
    std::vector<std::uint32_t> limbs_;  // least significant first, no zero limb at the top
};

// The quotient of `remainder` / `divisor`, which the caller knows to be
// below 2^quotient_bits (at most 63), leaving the remainder in `remainder`.
std::uint64_t divide_bounded(BigNatural& remainder, const BigNatural& divisor,
                             unsigned quotient_bits);

}  // namespace records
}  // namespace zuldt
