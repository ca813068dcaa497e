// SPDX-License-Identifier: MIT
// The narrow code page of the user's default locale.
#pragma once

#include <cstddef>

namespace zulcore {

constexpr std::size_t kCodeSetBytes = 64;

// Fills codeset with the codeset name of the locale the environment selects
// (LC_ALL, LC_CTYPE, LANG), read at the call, without changing the locale of
// the process or of any thread. Falls back to the C locale's code page
// when the environment names a locale that cannot be loaded. False only if
// the name does not fit.
// On Windows the code page is the process's ANSI code page, named "CP"
// and its number, or "UTF-8" for code page 65001.
bool QueryUserCodeSet(char (&codeset)[kCodeSetBytes]) noexcept;

// True for the names the C library gives UTF-8 ("UTF-8", "utf8", ...).
bool IsUtf8CodeSet(const char* codeset) noexcept;

}  // namespace zulcore
