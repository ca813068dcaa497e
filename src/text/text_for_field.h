// SPDX-License-Identifier: MIT
// What the packed and zoned writers share: the field filled, the text scanned
// into a scratch of the writer's, and the digits of the accepted number
// handed over in the runs the scanner found them in.
#pragma once

#include <cstdint>

#include <zuldt.h>

#include "frame/module_state.h"
#include "kernel/field_words.h"
#include "kernel/scratch_buffer.h"
#include "text/decimal_text_scanner.h"

namespace zuldt {

namespace text_for_field_detail {

// Fields are short: whole words, the last one overlapping the one before,
// or a short field's two overlapping moves, cost less than the call to a
// general fill, and never reach past the field.
inline void FillField(unsigned char* target, std::uint32_t length, unsigned char fill) noexcept {
    const std::uint64_t word = kEachByte * fill;
    if (length >= 8U) {
        // The first and the last word cover fields of up to 16 bytes.
        StoreWord(target, word);
        StoreWord(target + length - 8U, word);
        for (std::uint32_t k = 8U; k + 8U < length; k += 8U) {
            StoreWord(target + k, word);
        }
    } else if (length != 0U) {
        StoreShortField(target, word, length);
    }
}

}  // namespace text_for_field_detail

// Takes `scratchBytes` into `scratch` and fills the `length` bytes of
// `target` with `fill`, also when no scratch was had, so that no failure
// leaves the caller's old bytes in the field. Null when the allocation
// failed: the writer's DT_ERR_NO_MEMORY, without a report.
inline char* TakeScratchAndFill(ScratchBuffer& scratch, std::uint64_t scratchBytes,
                                unsigned char* target, std::uint32_t length,
                                unsigned char fill) noexcept {
    char* normalised = scratch.Take(scratchBytes);
    text_for_field_detail::FillField(target, length, fill);
    return normalised;
}

// The text scanned into the scratch in the form that `decimalPosition`
// selects, at `digitLimit`, with the locale's separator. The digits stay
// where the runs say, in `source` or in the scratch, until the scratch goes.
// The writer keeps the result where the scan writes it and reads its fields
// one by one: a copy would read the digit runs back in wider pieces than
// they were written in, and wait for the stores to drain.
inline NormalisedText ScanTextForField(char* normalised, const char* source,
                                       std::uint64_t digitLimit,
                                       std::int32_t decimalPosition) noexcept {
    return ScanFieldText(normalised, source, digitLimit, decimalPosition,
                         g_moduleState.DecimalSeparator);
}

}  // namespace zuldt
