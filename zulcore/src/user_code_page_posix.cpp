// SPDX-License-Identifier: MIT
#include <langinfo.h>
#include <locale.h>

#include <cstring>

#include "user_code_page.h"

namespace zulcore {
namespace {

// What glibc's C locale reports; used when even that locale cannot be made.
constexpr char kCLocaleCodeSet[] = "ANSI_X3.4-1968";

// The terminator is copied too, so at most 63 characters fit; a longer name leaves codeset
// untouched.
bool CopyName(const char* name, char (&codeset)[kCodeSetBytes]) noexcept {
    const std::size_t length = std::strlen(name);
    if (length >= kCodeSetBytes) {
        return false;
    }
    std::memcpy(codeset, name, length + 1);
    return true;
}

}  // namespace

bool QueryUserCodeSet(char (&codeset)[kCodeSetBytes]) noexcept {
    // The empty name stands for the environment's choice; the locale object is only queried, not
    // installed.
    locale_t locale = newlocale(LC_CTYPE_MASK, "", nullptr);
    if (locale == nullptr) {
        locale = newlocale(LC_CTYPE_MASK, "C", nullptr);
    }
    if (locale == nullptr) {
        return CopyName(kCLocaleCodeSet, codeset);
    }
    const char* name = nl_langinfo_l(CODESET, locale);
    // The copy has to be made before freelocale, as the name may point into the locale's own data.
    const bool copied =
        CopyName(name != nullptr && name[0] != '\0' ? name : kCLocaleCodeSet, codeset);
    freelocale(locale);
    return copied;
}

}  // namespace zulcore
