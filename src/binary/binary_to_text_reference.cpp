// SPDX-License-Identifier: MIT
#include "binary/binary_to_text_reference.h"

namespace zuldt {

// The magnitude is taken as unsigned, so the most negative values need no
// special case.
void WriteSignedDigitsReference(char* target, bool negative, std::uint32_t magnitude,
                                int digits) noexcept {
    target[0] = negative ? '-' : '0';
    for (int position = digits; position >= 1; --position) {
        target[position] = static_cast<char>('0' + magnitude % 10U);
        magnitude /= 10U;
    }
}

}  // namespace zuldt
