// SPDX-License-Identifier: MIT
// The one path of every UTF-16 input function: a narrow copy of the source
// in scratch, then the narrow counterpart on that copy.
#pragma once

#include <zuldt.h>

#include "kernel/scratch_buffer.h"

namespace zuldt {

// `makeCopy(scratch)` makes the narrow copy and returns its status;
// `counterpart(narrowSource)` runs the narrow function. A null source goes
// straight to the counterpart, which refuses it with its own trace records;
// a failed copy returns before the counterpart, so it leaves no records.
template <typename MakeCopy, typename Counterpart>
DataTransformStatus RunOnNarrowCopy(const DataTransformWideChar* source, MakeCopy&& makeCopy,
                                    Counterpart&& counterpart) noexcept {
    if (source == nullptr) {
        return counterpart(nullptr);
    }
    ScratchBuffer scratch;
    if (const DataTransformStatus status = makeCopy(scratch); status != DT_OK) {
        return status;
    }
    return counterpart(scratch.data());
}

}  // namespace zuldt
