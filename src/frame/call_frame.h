// SPDX-License-Identifier: MIT
// The frame every narrow exported function runs: an entry record, the null
// test of both pointers, the work, an exit record on every path.
#pragma once

#include <zulcore.h>
#include <zuldt.h>

#include "function_trace_id.h"
#include "module_state.h"

namespace zuldt {

// `work` runs only when both pointers are set and returns the status.
// Nothing else goes into a record: no parameter, no status, no data.
template <typename Work>
inline DataTransformStatus RunCallFrame(FunctionTraceId id, const void* target, const void* source,
                                        Work&& work) noexcept {
    CoreTraceEntry(g_moduleState.TraceHandle, EntryId(id), "", 0);
    const DataTransformStatus status =
        (target == nullptr || source == nullptr) ? DT_ERR_NULL_POINTER : work();
    CoreTraceExit(g_moduleState.TraceHandle, ExitId(id), "", 0);
    return status;
}

}  // namespace zuldt
