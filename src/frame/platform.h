// SPDX-License-Identifier: MIT
// The small layer that stands between the module frame and the operating
// system: the user's decimal separator and the lock type of the report.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace zuldt {

#if defined(_WIN32)
struct PlatformLock {
    // Zero-filled so that ModuleState stays constant-initialised: a dynamic
    // initialiser would run in an unspecified order with the load step and
    // could overwrite what it set.
    CRITICAL_SECTION section{};
};
#else
struct PlatformLock {
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
};
#endif

// Usable only between Initialise and Delete, which load and unload call.
void InitialisePlatformLock(PlatformLock& lock) noexcept;
void DeletePlatformLock(PlatformLock& lock) noexcept;
void EnterPlatformLock(PlatformLock& lock) noexcept;
void LeavePlatformLock(PlatformLock& lock) noexcept;

// The decimal separator of the user's default locale, as one narrow
// character. When the query fails, or the locale's separator is not a single
// byte, the answer is '.'.
char QueryUserDecimalSeparator() noexcept;

}  // namespace zuldt
