// SPDX-License-Identifier: MIT
#include "fields/big_natural.h"

#include <algorithm>

namespace zuldt {
namespace records {

BigNatural::BigNatural(std::uint64_t value) {
    while (value != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(value));
        value >>= 32U;
    }
}

BigNatural BigNatural::from_digits(std::string_view digits) {
    BigNatural n;
    std::size_t i = 0;
    // Nine digits at a time: 10^9 fits a limb.
    while (i < digits.size()) {
        const std::size_t chunk = std::min<std::size_t>(9, digits.size() - i);
        std::uint32_t part = 0;
        std::uint32_t scale = 1;
        for (std::size_t k = 0; k < chunk; ++k) {
            part = part * 10 + static_cast<std::uint32_t>(digits[i + k] - '0');
            scale *= 10;
        }
        n.multiply(scale);
        n.add(part);
        i += chunk;
    }
    return n;
}

std::size_t BigNatural::bit_length() const {
    if (limbs_.empty()) {
        return 0;
    }
    std::size_t bits = 32 * (limbs_.size() - 1);
    for (std::uint32_t top = limbs_.back(); top != 0; top >>= 1U) {
        ++bits;
    }
    return bits;
}

std::uint64_t BigNatural::low_bits() const {
    std::uint64_t value = limbs_.empty() ? 0 : limbs_[0];
    if (limbs_.size() > 1) {
        value |= std::uint64_t{limbs_[1]} << 32U;
    }
    return value;
}

void BigNatural::trim() {
    while (!limbs_.empty() && limbs_.back() == 0) {
        limbs_.pop_back();
    }
}

void BigNatural::multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
        const std::uint64_t product = std::uint64_t{limb} * factor + carry;
        limb = static_cast<std::uint32_t>(product);
        carry = product >> 32U;
    }
    if (carry != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
    trim();
}

void BigNatural::multiply(const BigNatural& factor) {
    std::vector<std::uint32_t> product(limbs_.size() + factor.limbs_.size(), 0);
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < factor.limbs_.size(); ++j) {
            const std::uint64_t sum =
                std::uint64_t{limbs_[i]} * factor.limbs_[j] + product[i + j] + carry;
            product[i + j] = static_cast<std::uint32_t>(sum);
            carry = sum >> 32U;
        }
        product[i + factor.limbs_.size()] = static_cast<std::uint32_t>(carry);
    }
    limbs_ = std::move(product);
    trim();
}

void BigNatural::add(std::uint32_t addend) { add(BigNatural(addend)); }

void BigNatural::add(const BigNatural& addend) {
    if (limbs_.size() < addend.limbs_.size()) {
        limbs_.resize(addend.limbs_.size(), 0);
    }
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        const std::uint64_t sum =
            std::uint64_t{limbs_[i]} + (i < addend.limbs_.size() ? addend.limbs_[i] : 0) + carry;
        limbs_[i] = static_cast<std::uint32_t>(sum);
        carry = sum >> 32U;
        if (carry == 0 && i >= addend.limbs_.size()) {
            break;
        }
    }
    if (carry != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
}

void BigNatural::multiply_by_power_of_ten(std::uint32_t exponent) {
    for (; exponent >= 9; exponent -= 9) {
        multiply(1000000000U);
    }
    for (; exponent > 0; --exponent) {
        multiply(10U);
    }
}

void BigNatural::multiply_by_power_of_five(std::uint32_t exponent) {
    for (; exponent >= 13; exponent -= 13) {
        multiply(1220703125U);  // 5^13
    }
    for (; exponent > 0; --exponent) {
        multiply(5U);
    }
}

void BigNatural::shift_left(std::size_t bits) {
    if (limbs_.empty() || bits == 0) {
        return;
    }
    const std::size_t whole = bits / 32;
    const unsigned part = static_cast<unsigned>(bits % 32);
    if (part != 0) {
        std::uint32_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint32_t next = limb >> (32U - part);
            limb = (limb << part) | carry;
            carry = next;
        }
        if (carry != 0) {
            limbs_.push_back(carry);
        }
    }
    limbs_.insert(limbs_.begin(), whole, 0);
}

void BigNatural::halve() {
    std::uint32_t carry = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
        const std::uint32_t next = limbs_[i] & 1U;
        limbs_[i] = (limbs_[i] >> 1U) | (carry << 31U);
        carry = next;
    }
    trim();
}

void BigNatural::subtract(const BigNatural& other) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        std::int64_t difference = std::int64_t{limbs_[i]} - borrow -
                                  (i < other.limbs_.size() ? std::int64_t{other.limbs_[i]} : 0);
        borrow = difference < 0 ? 1 : 0;
        if (difference < 0) {
            difference += std::int64_t{1} << 32U;
        }
        limbs_[i] = static_cast<std::uint32_t>(difference);
    }
    trim();
}

std::uint32_t BigNatural::divide(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
        const std::uint64_t part = remainder << 32U | limbs_[i];
        limbs_[i] = static_cast<std::uint32_t>(part / divisor);
        remainder = part % divisor;
    }
    trim();
    return static_cast<std::uint32_t>(remainder);
}

std::string BigNatural::decimal_digits() const {
    if (limbs_.empty()) {
        return "0";
    }
    BigNatural rest = *this;
    std::vector<std::uint32_t> chunks;  // nine digits each, least significant first
    while (!rest.is_zero()) {
        chunks.push_back(rest.divide(1000000000U));
    }
    std::string digits = std::to_string(chunks.back());
    for (std::size_t i = chunks.size() - 1; i-- > 0;) {
        const std::string chunk = std::to_string(chunks[i]);
        digits.append(9 - chunk.size(), '0');
        digits += chunk;
    }
    return digits;
}

int BigNatural::compare(const BigNatural& a, const BigNatural& b) {
    if (a.limbs_.size() != b.limbs_.size()) {
        return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    }
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
        if (a.limbs_[i] != b.limbs_[i]) {
            return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        }
    }
    return 0;
}

std::uint64_t divide_bounded(BigNatural& remainder, const BigNatural& divisor,
                             unsigned quotient_bits) {
    // One shifted copy of the divisor, halved a bit at a time.
    std::uint64_t quotient = 0;
    if (quotient_bits == 0) {
        return quotient;
    }
    BigNatural shifted = divisor;
    shifted.shift_left(quotient_bits - 1);
    for (unsigned bit = quotient_bits; bit-- > 0;) {
        if (BigNatural::compare(remainder, shifted) >= 0) {
            remainder.subtract(shifted);
            quotient |= std::uint64_t{1} << bit;
        }
        shifted.halve();
    }
    return quotient;
}

}  // namespace records
}  // namespace zuldt
