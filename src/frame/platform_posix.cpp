// SPDX-License-Identifier: MIT
#include <langinfo.h>
#include <locale.h>

#include <cstring>

#include "platform.h"

namespace zuldt {

void InitialisePlatformLock(PlatformLock& lock) noexcept {
    pthread_mutex_init(&lock.mutex, nullptr);
}

void DeletePlatformLock(PlatformLock& lock) noexcept { pthread_mutex_destroy(&lock.mutex); }

void EnterPlatformLock(PlatformLock& lock) noexcept { pthread_mutex_lock(&lock.mutex); }

void LeavePlatformLock(PlatformLock& lock) noexcept { pthread_mutex_unlock(&lock.mutex); }

// The empty locale name resolves LC_ALL, LC_NUMERIC and LANG from the
// environment the way setlocale would, but into a locale object of our own:
// the process's current locale is neither read nor changed.
char QueryUserDecimalSeparator() noexcept {
    constexpr char kFallback = '.';
    locale_t userLocale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (userLocale == static_cast<locale_t>(nullptr)) {
        return kFallback;
    }
    const char* radix = nl_langinfo_l(RADIXCHAR, userLocale);
    // A UTF-8 locale may give a separator of several bytes, which no single
    // narrow character can carry.
    char separator = kFallback;
    if (radix != nullptr && radix[0] != '\0' && radix[1] == '\0') {
        separator = radix[0];
    }
    freelocale(userLocale);
    return separator;
}

}  // namespace zuldt
