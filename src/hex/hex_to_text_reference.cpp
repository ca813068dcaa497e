// SPDX-License-Identifier: MIT
#include "hex/hex_to_text_reference.h"

#include <cstdint>

#include <zuldt.h>

namespace zuldt {

// The pointer walks in steps of two, so no character index is ever computed
// as 2 x length.
DataTransformStatus WriteHexTextReference(char* target, const unsigned char* source,
                                          std::uint32_t length) noexcept {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    for (std::uint32_t k = 0; k < length; ++k) {
        const unsigned byte = source[k];
        target[0] = kHexDigits[byte >> 4U];
        target[1] = kHexDigits[byte & 0x0FU];
        target += 2;
    }
    return DT_OK;
}

}  // namespace zuldt
