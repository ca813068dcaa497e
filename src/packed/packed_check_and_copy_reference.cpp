// SPDX-License-Identifier: MIT
#include "packed/packed_check_and_copy_reference.h"

#include <cstdint>

namespace zuldt {

std::uint32_t CheckAndCopyPackedReference(unsigned char* target, const unsigned char* source,
                                          std::uint32_t length) noexcept {
    if (length == 0) {
        return 0;
    }
    const std::uint32_t last = length - 1U;
    for (std::uint32_t k = 0; k < last; ++k) {
        const unsigned char byte = source[k];
        if ((byte >> 4U) > 9U || (byte & 0x0FU) > 9U) {
            return k + 1U;
        }
        target[k] = byte;
    }
    // The low nibble of the last byte is the sign, which any value may hold.
    if ((source[last] >> 4U) > 9U) {
        return length;
    }
    target[last] = source[last];
    return 0;
}

}  // namespace zuldt
