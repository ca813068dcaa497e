// SPDX-License-Identifier: MIT
#include "report_out_of_memory.h"

#include <zulcore.h>

#include "module_state.h"

namespace zuldt {

DataTransformStatus ReportOutOfMemory() noexcept {
    EnterPlatformLock(g_moduleState.ReportLock);
    {
        // Lives only for the report, and only under the lock.
        const CoreComponentDescriptor descriptor{kComponentName, 0, 1};
        CoreLogMessage(0, &descriptor, &CoreLogReference, DT_ERR_NO_MEMORY, 2, 0, 0, 0, 0, 0, 0);
    }
    LeavePlatformLock(g_moduleState.ReportLock);
    return DT_ERR_NO_MEMORY;
}

}  // namespace zuldt
