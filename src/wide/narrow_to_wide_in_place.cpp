// SPDX-License-Identifier: MIT
#include "wide/narrow_to_wide_in_place.h"

#include <zulcore.h>

#include <cstdint>
#include <limits>

#include "frame/module_state.h"
#include "frame/report_out_of_memory.h"
#include "kernel/field_words.h"
#include "kernel/scratch_buffer.h"

namespace zuldt {

DataTransformStatus NarrowToWideInPlace(DataTransformWideChar* target,
                                        std::uint64_t count) noexcept {
    if (count > std::numeric_limits<std::uint32_t>::max()) {
        return ReportOutOfMemory();
    }
    const auto units = static_cast<std::uint32_t>(count);
    // The UTF-16 result overwrites its own input, so the converter reads a copy.
    const ScratchBuffer scratch(units);
    if (scratch.data() == nullptr) {
        return ReportOutOfMemory();
    }
    // Texts of fields are short: copied inline, not through a call.
    CopyFieldBytes(reinterpret_cast<unsigned char*>(scratch.data()),
                   reinterpret_cast<const unsigned char*>(target), units);
    std::uint32_t state = 0;
    return CoreNarrowToWide(g_moduleState.ConverterHandle, scratch.data(), units, target, units,
                            &state, nullptr);
}

}  // namespace zuldt
