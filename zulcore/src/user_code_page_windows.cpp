// SPDX-License-Identifier: MIT
#include <windows.h>

#include <cstdio>

#include "user_code_page.h"

namespace zulcore {

// Writes the name of the process's ANSI code page, such as "CP1252" for 1252. A negative length
// means snprintf failed, and one of 64 or more means the name was cut off.
bool QueryUserCodeSet(char (&codeset)[kCodeSetBytes]) noexcept {
    const UINT codePage = GetACP();
    const int length = codePage == CP_UTF8
                           ? std::snprintf(codeset, sizeof codeset, "UTF-8")
                           : std::snprintf(codeset, sizeof codeset, "CP%u", codePage);
    return length > 0 && static_cast<std::size_t>(length) < sizeof codeset;
}

}  // namespace zulcore
