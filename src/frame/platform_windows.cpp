// SPDX-License-Identifier: MIT
#include "platform.h"

namespace zuldt {

void InitialisePlatformLock(PlatformLock& lock) noexcept {
    InitializeCriticalSection(&lock.section);
}

void DeletePlatformLock(PlatformLock& lock) noexcept { DeleteCriticalSection(&lock.section); }

void EnterPlatformLock(PlatformLock& lock) noexcept { EnterCriticalSection(&lock.section); }

void LeavePlatformLock(PlatformLock& lock) noexcept { LeaveCriticalSection(&lock.section); }

// The user's default locale, not the thread's or the system's, in the ANSI
// code page: the separator and its terminator. A separator that needs more
// than one byte does not fit, and the query fails.
char QueryUserDecimalSeparator() noexcept {
    constexpr char kFallback = '.';
    char answer[2] = {};
    if (GetLocaleInfoA(GetUserDefaultLCID(), LOCALE_SDECIMAL, answer, sizeof answer) == 0 ||
        answer[0] == '\0') {
        return kFallback;
    }
    return answer[0];
}

}  // namespace zuldt
