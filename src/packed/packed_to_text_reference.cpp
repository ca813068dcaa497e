// SPDX-License-Identifier: MIT
#include "packed/packed_to_text_reference.h"

#include <cstdint>

#include <zuldt.h>

#include "packed/packed_check_and_copy_reference.h"
#include "packed/packed_text_length.h"

namespace zuldt {

// The field is checked first; the text then overwrites the raw copy that the
// check left, reading the digits from the source. The digit count and the
// separator's place are 64-bit, so that no `length` makes them wrap; a
// `decimalPosition` outside 1 to the digit count places no separator.
DataTransformStatus WritePackedTextReference(char* target, const unsigned char* source,
                                             std::uint32_t length, std::int32_t decimalPosition,
                                             char separator) noexcept {
    const std::uint32_t status =
        CheckAndCopyPackedReference(reinterpret_cast<unsigned char*>(target), source, length);
    if (status != 0 || length == 0) {
        return status;
    }
    const std::uint32_t last = length - 1U;
    const std::uint64_t digits = 2U * std::uint64_t{length} - 1U;
    const std::uint64_t separatorBefore = PackedTextHasSeparator(length, decimalPosition)
                                              ? digits - static_cast<std::uint64_t>(decimalPosition)
                                              : digits;

    char* out = target;
    const unsigned sign = source[last] & 0x0FU;
    *out++ = (sign == 0x0DU || sign == 0x0BU) ? '-' : '0';
    std::uint64_t digit = 0;
    const auto put = [&](unsigned nibble) noexcept {
        if (digit == separatorBefore) {
            *out++ = separator;
        }
        *out++ = static_cast<char>('0' + nibble);
        ++digit;
    };
    for (std::uint32_t k = 0; k < last; ++k) {
        put(static_cast<unsigned>(source[k]) >> 4U);
        put(source[k] & 0x0FU);
    }
    // The low nibble of the last byte is the sign, never a digit.
    put(static_cast<unsigned>(source[last]) >> 4U);
    return DT_OK;
}

}  // namespace zuldt
