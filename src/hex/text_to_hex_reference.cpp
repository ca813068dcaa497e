// SPDX-License-Identifier: MIT
#include "hex/text_to_hex_reference.h"

#include <cstdint>

#include <zuldt.h>

namespace zuldt {

namespace {

constexpr int kNotHex = -1;

// 0-9, A-F and a-f; every other byte, blank and NUL included, is refused.
constexpr int HexValue(unsigned char character) noexcept {
    if (character >= '0' && character <= '9') {
        return character - '0';
    }
    if (character >= 'A' && character <= 'F') {
        return character - 'A' + 10;
    }
    if (character >= 'a' && character <= 'f') {
        return character - 'a' + 10;
    }
    return kNotHex;
}

}  // namespace

// One pass that writes as it goes: a refusal leaves the bytes assembled
// before it, and a pair cut short after its first character leaves that
// nibble high with a low nibble of 0.
DataTransformStatus ReadHexTextReference(unsigned char* target, const char* source,
                                         std::uint32_t length) noexcept {
    const auto* text = reinterpret_cast<const unsigned char*>(source);
    for (std::uint32_t k = 0; k < length; ++k) {
        const int high = HexValue(text[0]);
        if (high == kNotHex) {
            return 2U * k + 1U;
        }
        target[k] = static_cast<unsigned char>(high << 4);
        const int low = HexValue(text[1]);
        if (low == kNotHex) {
            return 2U * k + 2U;
        }
        target[k] = static_cast<unsigned char>(target[k] | low);
        text += 2;
    }
    return DT_OK;
}

}  // namespace zuldt
