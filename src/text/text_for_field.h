// What the packed and zoned writers share: the field filled, the text scanned
// into a scratch of the writer's, and the digits of the accepted number
// handed over in the runs the scanner found them in.
#pragma once

#include <cstdint>

#include <zuldt.h>

#include "kernel/scratch_buffer.h"
#include "text/decimal_text_scanner.h"

namespace zuldt {

struct TextForField {
    DataTransformStatus status;
    bool negative;     // on DT_OK: the text carried "-"
    DigitRuns digits;  // on DT_OK
};

// Takes `scratchBytes` into `scratch`, fills the `length` bytes of `target`
// with `fill` (also when no scratch was had, so that no failure leaves the
// caller's old bytes in the field), and scans `source` into the scratch in
// the form that `decimalPosition` selects, at `digitLimit`. A failed
// allocation is DT_ERR_NO_MEMORY, without a report. The digits stay where
// the runs say, in `source` or in the scratch, until the scratch goes.
TextForField ScanTextForField(ScratchBuffer& scratch, std::uint64_t scratchBytes,
                              unsigned char* target, std::uint32_t length, unsigned char fill,
                              const char* source, std::uint64_t digitLimit,
                              std::int32_t decimalPosition) noexcept;

}  // namespace zuldt
