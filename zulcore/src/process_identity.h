// SPDX-License-Identifier: MIT
// The numbers a trace or report line names its process and thread by.
#pragma once

#include <cstdint>

namespace zulcore {

std::uint64_t CurrentProcessId() noexcept;
std::uint64_t CurrentThreadId() noexcept;

}  // namespace zulcore
