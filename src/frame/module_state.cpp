// SPDX-License-Identifier: MIT
#include "module_state.h"

#include <zulcore.h>

namespace zuldt {

ModuleState g_moduleState;

// The results of these core calls are deliberately not tested: loading never
// fails on the library's account, and a failed registration or converter
// creation leaves the handle at its value before set-up.

void RunStaticInitialisation(ModuleState& state) noexcept {
    CoreTraceRegister(kProductName, kComponentName, &state.TraceHandle);
    state.DecimalSeparator = QueryUserDecimalSeparator();
}

void RunProcessAttach(ModuleState& state) noexcept {
    CoreConverterCreate(&state.ConverterHandle, 0);
    InitialisePlatformLock(state.ReportLock);
}

void RunProcessDetach(ModuleState& state) noexcept { DeletePlatformLock(state.ReportLock); }

// The converter is never released.
void RunExitHandler(ModuleState& state) noexcept { CoreTraceUnregister(state.TraceHandle); }

}  // namespace zuldt
