// Signed decimal text to a packed field: the scanner checks and normalises
// the text, and its digits are packed right-aligned behind a fresh sign.
#include <cstdint>
#include <cstring>

#include <zuldt.h>

#include "frame/call_frame.h"
#include "kernel/scratch_buffer.h"
#include "text/decimal_text_scanner.h"

namespace {

// Walks the normalised text from its end, so the rightmost digit shares the
// last byte with the sign and each further one fills the next nibble to the
// left. The scanner's limit leaves at most 2 x `length` - 1 digits.
void PackDigits(unsigned char* target, const char* normalised, std::uint32_t length,
                char separator) noexcept {
    const bool negative = normalised[0] == '-';
    target[length - 1U] = negative ? 0x0D : 0x0F;
    const char* first = negative ? normalised + 1 : normalised;
    const char* character = first + std::strlen(first);
    std::uint64_t k = 0;
    while (character != first) {
        --character;
        if (*character == separator) {
            continue;
        }
        const auto digit = static_cast<unsigned>(*character - '0');
        unsigned char& byte = target[length - 1U - (k + 1U) / 2U];
        byte = static_cast<unsigned char>(k % 2U == 0U ? byte | (digit << 4U) : byte | digit);
        ++k;
    }
}

// The scratch holds the longest normalised text of either form at the digit
// limit 2 x `length`, its size computed in 64 bits.
DataTransformStatus TextToPacked(unsigned char* target, const char* source, std::uint32_t length,
                                 std::int32_t decimalPosition) noexcept {
    const std::uint64_t digitLimit = 2U * std::uint64_t{length};
    const std::uint64_t scratchBytes = digitLimit + 2U;
    const zuldt::ScratchBuffer scratch(scratchBytes);
    // The fill comes before the scratch is tested, so no failure leaves the
    // caller's old bytes in the field.
    std::memset(target, 0x00, length);
    if (scratch.data() == nullptr) {
        return DT_ERR_NO_MEMORY;
    }

    const char separator = zuldt::g_moduleState.DecimalSeparator;
    char* normalised = scratch.data();
    const DataTransformStatus status =
        zuldt::ScanFieldText(normalised, source, digitLimit, decimalPosition, separator);
    if (status != DT_OK) {
        return status;
    }
    PackDigits(target, normalised, length, separator);
    return DT_OK;
}

}  // namespace

extern "C" ZULDT_API DataTransformStatus zulDT_ASCIIToPacked(unsigned char* target,
                                                             const char* source,
                                                             std::uint32_t length,
                                                             std::int32_t decimalPosition) {
    return zuldt::RunCallFrame(zuldt::FunctionTraceId::ASCIIToPacked, target, source, [&] {
        return TextToPacked(target, source, length, decimalPosition);
    });
}
