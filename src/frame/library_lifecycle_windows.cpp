// SPDX-License-Identifier: MIT
// Runs the load and unload steps in the order the DLL's runtime gives them:
// the static object below is constructed before DllMain sees
// DLL_PROCESS_ATTACH, and its destructor is one of the DLL's exit handlers,
// which run after DllMain has seen DLL_PROCESS_DETACH, whether the DLL goes
// with FreeLibrary or with the end of the process.
#include <windows.h>

#include "module_state.h"

namespace {

class StaticInitialisation {
public:
    StaticInitialisation() noexcept { zuldt::RunStaticInitialisation(zuldt::g_moduleState); }
    ~StaticInitialisation() { zuldt::RunExitHandler(zuldt::g_moduleState); }
    StaticInitialisation(const StaticInitialisation&) = delete;
    StaticInitialisation& operator=(const StaticInitialisation&) = delete;
};

const StaticInitialisation g_staticInitialisation;

}  // namespace

// Every notification reports success, so loading never fails on the
// library's account; the thread notifications have nothing to do.
extern "C" BOOL WINAPI DllMain(HINSTANCE /*instance*/, DWORD reason, LPVOID /*reserved*/) {
    switch (reason) {
        case DLL_PROCESS_ATTACH:
            zuldt::RunProcessAttach(zuldt::g_moduleState);
            break;
        case DLL_PROCESS_DETACH:
            zuldt::RunProcessDetach(zuldt::g_moduleState);
            break;
        default:
            break;
    }
    return TRUE;
}
