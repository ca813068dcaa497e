/*
 * Bridges a narrow field function, passed in as a run-time pointer, to UTF-16 text. Outward, the
 * field's text is written at the start of the wide target and widened there; inward, a narrow copy
 * of the source feeds the field function. Any earlier status but DT_OK ends the call.
 */
#include "wide/decimal_field_wide.h"

#include "wide/narrow_to_wide_in_place.h"
#include "wide/wide_source.h"
#include "wide/wide_to_narrow_scratch.h"

namespace zuldt {

DataTransformStatus DecimalFieldToWide(FieldToText toText, TextLength textLength,
                                       DataTransformWideChar* target, const unsigned char* source,
                                       std::uint32_t length,
                                       std::int32_t decimalPosition) noexcept {
    const DataTransformStatus status =
        toText(reinterpret_cast<char*>(target), source, length, decimalPosition);
    if (status != DT_OK) {
        return status;
    }
    // `textLength` must agree with what `toText` wrote, as nothing else tells how many characters
    // to widen.
    return NarrowToWideInPlace(target, textLength(length, decimalPosition));
}

DataTransformStatus WideToDecimalField(TextToField toField, unsigned char* target,
                                       const DataTransformWideChar* source, std::uint32_t length,
                                       std::int32_t decimalPosition) noexcept {
    return RunOnNarrowCopy(
        source, [&](auto& scratch) { return WideToNarrowScratch(source, scratch); },
        [&](const char* narrow) { return toField(target, narrow, length, decimalPosition); });
}

}  // namespace zuldt
