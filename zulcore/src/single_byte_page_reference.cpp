// SPDX-License-Identifier: MIT
#include "single_byte_page_reference.h"

#include <zulcore.h>

namespace zulcore {

// Converts between a single-byte page and UTF-16 by table lookup, one element at a time, and stops
// at the first element that fails. One element in gives one element out, so a single index serves
// both sides and the count on success is the input length. On failure *written is not set, though
// target may already hold earlier elements.
std::uint32_t SingleByteToUtf16Reference(const SingleBytePage& page, const unsigned char* source,
                                         std::size_t sourceBytes, char16_t* target,
                                         std::size_t targetUnits, std::size_t* written) noexcept {
    for (std::size_t i = 0; i < sourceBytes; ++i) {
        const unsigned char byte = source[i];
        // Judged before the room, so an unmappable byte that meets a full target is reported as
        // unmappable.
        if (!page.mapped[byte]) {
            return ZULCORE_ERR_UNMAPPABLE;
        }
        if (i == targetUnits) {
            return ZULCORE_ERR_DESTINATION_TOO_SMALL;
        }
        target[i] = page.toWide[byte];
    }
    *written = sourceBytes;
    return ZULCORE_OK;
}

std::uint32_t SingleByteFromUtf16Reference(const SingleBytePage& page, const char16_t* source,
                                           std::size_t sourceUnits, unsigned char* target,
                                           std::size_t targetBytes, std::size_t* written) noexcept {
    for (std::size_t i = 0; i < sourceUnits; ++i) {
        const char16_t unit = source[i];
        // Surrogates, paired or not, have no form in a single-byte page.
        const unsigned char byte = page.fromWide[unit];
        // The round trip decides: the byte counts only if it is mapped and widens back to this
        // very unit.
        if (!page.mapped[byte] || page.toWide[byte] != unit) {
            return ZULCORE_ERR_UNMAPPABLE;
        }
        if (i == targetBytes) {
            return ZULCORE_ERR_DESTINATION_TOO_SMALL;
        }
        target[i] = byte;
    }
    *written = sourceUnits;
    return ZULCORE_OK;
}

}  // namespace zulcore
