// SPDX-License-Identifier: MIT
#include "hex_text.h"

#include "zuldt.h"

namespace zuldt::cli {

std::string hex_of(const unsigned char* bytes, std::size_t length) {
    std::string hex(2 * length, '0');
    if (length != 0) {
        zulDT_HexToASCII(hex.data(), bytes, static_cast<std::uint32_t>(length));
    }
    return hex;
}

std::uint32_t bytes_of(std::string_view hex, std::vector<unsigned char>& bytes) {
    // An odd last digit meets the NUL after it, which the function refuses
    // at its position: one past the text.
    const std::size_t length = (hex.size() + 1) / 2;
    std::string source(hex);
    source.resize(2 * length, '\0');
    bytes.assign(length, 0);
    if (length == 0) {
        return 0;
    }
    return zulDT_ASCIIToHex(bytes.data(), source.data(), static_cast<std::uint32_t>(length));
}

}  // namespace zuldt::cli
