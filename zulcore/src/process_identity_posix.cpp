// SPDX-License-Identifier: MIT
#include <unistd.h>

#include "process_identity.h"

namespace zulcore {

std::uint64_t CurrentProcessId() noexcept { return static_cast<std::uint64_t>(getpid()); }

// The kernel's thread id, which tools such as ps and gdb show as well.
std::uint64_t CurrentThreadId() noexcept { return static_cast<std::uint64_t>(gettid()); }

}  // namespace zulcore
