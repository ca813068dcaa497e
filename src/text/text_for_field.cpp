/*
 * Prepares a field for its writer: the field is filled first, then the source text is scanned into
 * the scratch, and status, sign and digit runs go back to the caller.
 */
#include "text/text_for_field.h"

#include <cstring>

#include "frame/module_state.h"

namespace zuldt {

namespace {

// Fields are short: eight bytes at a time, then the rest, costs less than
// the call to a general fill.
void FillField(unsigned char* target, std::uint32_t length, unsigned char fill) noexcept {
    // The product repeats the fill byte in all eight bytes, 0x40 giving 0x4040404040404040, so
    // byte order does not matter.
    const std::uint64_t eight = 0x0101010101010101U * fill;
    for (; length >= 8; length -= 8, target += 8) {
        std::memcpy(target, &eight, 8);
    }
    for (; length != 0; --length, ++target) {
        *target = fill;
    }
}

}  // namespace

TextForField ScanTextForField(ScratchBuffer& scratch, std::uint64_t scratchBytes,
                              unsigned char* target, std::uint32_t length, unsigned char fill,
                              const char* source, std::uint64_t digitLimit,
                              std::int32_t decimalPosition) noexcept {
    char* normalised = scratch.Take(scratchBytes);
    FillField(target, length, fill);
    if (normalised == nullptr) {
        return {DT_ERR_NO_MEMORY, false, {}};
    }
    const NormalisedText text = ScanFieldText(normalised, source, digitLimit, decimalPosition,
                                              g_moduleState.DecimalSeparator);
    if (text.status != DT_OK) {
        return {text.status, false, {}};
    }
    // The scan writes a minus ahead of everything else, so the first byte settles the sign. A zero
    // with a minus still counts as negative.
    return {DT_OK, normalised[0] == '-', text.digits};
}

}  // namespace zuldt
