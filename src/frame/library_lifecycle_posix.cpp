// SPDX-License-Identifier: MIT
// Runs the load and unload steps from the shared library's own
// initialisation and finalisation. Both run in one function each, so that
// their order is the same whether the library goes with dlclose or with the
// end of the process (where C++ exit handlers would run before the
// finalisers).
#include "module_state.h"

namespace {

__attribute__((constructor)) void LoadLibrary() noexcept {
    zuldt::RunStaticInitialisation(zuldt::g_moduleState);
    zuldt::RunProcessAttach(zuldt::g_moduleState);
}

__attribute__((destructor)) void UnloadLibrary() noexcept {
    zuldt::RunProcessDetach(zuldt::g_moduleState);
    zuldt::RunExitHandler(zuldt::g_moduleState);
}

}  // namespace
