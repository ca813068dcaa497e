// SPDX-License-Identifier: MIT
#include "fields/decimal_separator.h"

#include <zuldt.h>

namespace zuldt {
namespace records {
namespace {

// X'1C' is +1; with one fraction digit the library writes "0", the
// separator, "1".
char ask_the_library() noexcept {
    const unsigned char one[1] = {0x1C};
    char text[3] = {};
    if (zulDT_PackedToASCII(text, one, 1, 1) != DT_OK) {
        return '.';
    }
    return text[1];
}

}  // namespace

char library_decimal_separator() noexcept {
    static const char separator = ask_the_library();
    return separator;
}

}  // namespace records
}  // namespace zuldt
