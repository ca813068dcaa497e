// SPDX-License-Identifier: MIT
// The C interface's decimal text: the separator put among digits that a
// kernel wrote in one run.
#pragma once

#include <cstdint>
#include <cstring>

namespace zuldt {

// Moves the last `fraction` (1 to `count`) of the `count` digits at `digits`
// up one place and writes `separator` where they began: `digits` then holds
// `count` + 1 characters. Fields mostly carry a few fraction digits, which
// a plain loop moves quicker than a call would.
inline void OpenSeparator(char* digits, std::uint64_t count, std::uint32_t fraction,
                          char separator) noexcept {
    char* slot = digits + (count - fraction);
    if (fraction <= 8U) {
        for (std::uint32_t k = fraction; k != 0; --k) {
            slot[k] = slot[k - 1U];
        }
    } else {
        std::memmove(slot + 1, slot, fraction);
    }
    *slot = separator;
}

}  // namespace zuldt
