#include "text/text_for_field.h"

#include <cstring>

#include "frame/module_state.h"
#include "text/decimal_text_scanner.h"

namespace zuldt {

TextForField ScanTextForField(ScratchBuffer& scratch, std::uint64_t scratchBytes,
                              unsigned char* target, std::uint32_t length, unsigned char fill,
                              const char* source, std::uint64_t digitLimit,
                              std::int32_t decimalPosition) noexcept {
    char* normalised = scratch.Take(scratchBytes);
    std::memset(target, fill, length);
    if (normalised == nullptr) {
        return {DT_ERR_NO_MEMORY, {}};
    }
    const NormalisedText text = ScanFieldText(normalised, source, digitLimit, decimalPosition,
                                              g_moduleState.DecimalSeparator);
    if (text.status != DT_OK) {
        return {text.status, {}};
    }
    const bool negative = normalised[0] == '-';
    const char* first = normalised + (negative ? 1 : 0);
    auto count = static_cast<std::uint64_t>(text.end - first);
    const char* separator = nullptr;
    if (decimalPosition != 0) {
        // An accepted text has exactly the fraction digits after its
        // separator, none for a negative `decimalPosition`.
        const std::int32_t fractionDigits = decimalPosition > 0 ? decimalPosition : 0;
        separator = text.end - 1 - fractionDigits;
        --count;
    }
    return {DT_OK, {negative, count, text.end, separator}};
}

}  // namespace zuldt
