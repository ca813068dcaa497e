// SPDX-License-Identifier: MIT
#include <windows.h>

#include "process_identity.h"

namespace zulcore {

// Widens the system's 32-bit process and thread ids to the shared 64-bit signatures.
std::uint64_t CurrentProcessId() noexcept { return GetCurrentProcessId(); }

std::uint64_t CurrentThreadId() noexcept { return GetCurrentThreadId(); }

}  // namespace zulcore
