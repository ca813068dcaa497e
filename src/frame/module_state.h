// SPDX-License-Identifier: MIT
// The process-wide state of the library: written while it loads and unloads,
// only read by the exported functions in between.
#pragma once

#include <cstdint>

#include "platform.h"

namespace zuldt {

inline constexpr const char* kProductName = "Tavrine";
inline constexpr const char* kComponentName = "Data Transforms";

struct ModuleState {
    std::uintptr_t TraceHandle = 0;
    std::uint32_t ConverterHandle = 0xFFFF;
    char DecimalSeparator = 0;
    PlatformLock ReportLock;
};

// The one instance. Constant-initialised, so it holds the values above before
// any code of the library runs.
extern ModuleState g_moduleState;

// The load and unload steps, in the order the platform layer runs them:
// static initialisation, process attach; then process detach, exit handler.
void RunStaticInitialisation(ModuleState& state) noexcept;
void RunProcessAttach(ModuleState& state) noexcept;
void RunProcessDetach(ModuleState& state) noexcept;
void RunExitHandler(ModuleState& state) noexcept;

}  // namespace zuldt
