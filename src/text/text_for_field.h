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

struct TextForField {
    DataTransformStatus status;
    bool negative;     // on DT_OK: the text carried "-"
    DigitRuns digits;  // on DT_OK
};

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

// Takes `scratchBytes` into `scratch`, fills the `length` bytes of `target`
// with `fill` (also when no scratch was had, so that no failure leaves the
// caller's old bytes in the field), and scans `source` into the scratch in
// the form that `decimalPosition` selects, at `digitLimit`. A failed
// allocation is DT_ERR_NO_MEMORY, without a report. The digits stay where
// the runs say, in `source` or in the scratch, until the scratch goes.
inline TextForField ScanTextForField(ScratchBuffer& scratch, std::uint64_t scratchBytes,
                                     unsigned char* target, std::uint32_t length,
                                     unsigned char fill, const char* source,
                                     std::uint64_t digitLimit,
                                     std::int32_t decimalPosition) noexcept {
    char* normalised = scratch.Take(scratchBytes);
    text_for_field_detail::FillField(target, length, fill);
    if (normalised == nullptr) {
        return {DT_ERR_NO_MEMORY, false, {}};
    }
    const NormalisedText text = ScanFieldText(normalised, source, digitLimit, decimalPosition,
                                              g_moduleState.DecimalSeparator);
    if (text.status != DT_OK) {
        return {text.status, false, {}};
    }
    return {DT_OK, normalised[0] == '-', text.digits};
}

}  // namespace zuldt
