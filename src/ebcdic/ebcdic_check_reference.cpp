// SPDX-License-Identifier: MIT
#include "ebcdic/ebcdic_check_reference.h"

#include <cstdint>

#include <zuldt.h>

namespace zuldt {

// 00 to 3F are control codes; the space (40) and every byte above it is text.
DataTransformStatus CheckAndCopyEbcdicReference(unsigned char* target, const unsigned char* source,
                                                std::uint32_t length) noexcept {
    for (std::uint32_t k = 0; k < length; ++k) {
        if (source[k] < 0x40U) {
            return k + 1U;
        }
        target[k] = source[k];
    }
    return DT_OK;
}

}  // namespace zuldt
