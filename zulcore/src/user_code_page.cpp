// SPDX-License-Identifier: MIT
#include "user_code_page.h"

namespace zulcore {

// Compares a name with "utf8", ignoring ASCII case and skipping every '-' and '_'. "UTF-8"
// matches, while "utf" and "utf88" do not; codeset must be a terminated string, not null.
bool IsUtf8CodeSet(const char* codeset) noexcept {
    static constexpr char kFolded[] = "utf8";
    std::size_t matched = 0;
    for (const char* c = codeset; *c != '\0'; ++c) {
        if (*c == '-' || *c == '_') {
            continue;
        }
        const char lower = (*c >= 'A' && *c <= 'Z') ? static_cast<char>(*c - 'A' + 'a') : *c;
        if (matched == sizeof kFolded - 1 || lower != kFolded[matched]) {
            return false;
        }
        ++matched;
    }
    return matched == sizeof kFolded - 1;
}

}  // namespace zulcore
