// SPDX-License-Identifier: MIT
// What a PICTURE string says about an item's bytes.
#pragma once

#include <cstdint>
#include <string>

#include "copybook/copybook_place.h"

namespace zuldt::copybook {

struct Picture {
    bool numeric = false;
    bool national = false;     // N: UTF-16 text, `length` its bytes (two a character)
    bool is_signed = false;    // S
    std::uint32_t length = 0;  // text: bytes
    std::uint16_t digits = 0;  // numeric: every 9
    std::int16_t scale = 0;    // numeric: the 9s after V; with Ps as Item::scale
};

// Accepts X, A, N, 9, S (first), V (once), P and repeat counts; refuses the rest
// with the column of the symbol at fault.
Picture parse_picture(const std::string& picture, Place at, const std::string& file);

}  // namespace zuldt::copybook
