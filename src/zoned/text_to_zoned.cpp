// Signed decimal text to a zoned field: the scanner checks and normalises
// the text, and its digits go right-aligned, one to a byte, into a field of
// zoned zeros.
#include <cstdint>
#include <cstring>

#include <zuldt.h>

#include "frame/call_frame.h"
#include "kernel/scratch_buffer.h"
#include "text/decimal_text_scanner.h"

namespace {

// The digits are OR-ed into the low nibbles, so the zone stays F, or D in the
// last byte of a negative value. The scanner's limit leaves at most `length`
// digits; a `length` of 0 gets none, and no sign either.
void PlaceZonedDigits(unsigned char* target, const char* normalised, std::uint32_t length,
                      char separator) noexcept {
    const bool negative = normalised[0] == '-';
    if (negative && length != 0) {
        target[length - 1U] = 0xD0;
    }
    const char* first = negative ? normalised + 1 : normalised;
    const char* character = first + std::strlen(first);
    unsigned char* byte = target + length;
    while (character != first) {
        --character;
        if (*character == separator) {
            continue;
        }
        --byte;
        *byte = static_cast<unsigned char>(*byte | static_cast<unsigned>(*character - '0'));
    }
}

// The scratch holds the longest normalised text at the digit limit
// `length` + 1 in the form that `decimalPosition` selects: one byte more than
// the limit for the integer form, two for the separator form; its size is
// computed in 64 bits.
DataTransformStatus TextToZoned(unsigned char* target, const char* source, std::uint32_t length,
                                std::int32_t decimalPosition) noexcept {
    const std::uint64_t digitLimit = std::uint64_t{length} + 1U;
    const std::uint64_t scratchBytes = digitLimit + (decimalPosition == 0 ? 1U : 2U);
    const zuldt::ScratchBuffer scratch(scratchBytes);
    // The fill comes before the scratch is tested, so no failure leaves the
    // caller's old bytes in the field.
    std::memset(target, 0xF0, length);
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
    PlaceZonedDigits(target, normalised, length, separator);
    return DT_OK;
}

}  // namespace

extern "C" ZULDT_API DataTransformStatus zulDT_ASCIIToZoned(unsigned char* target,
                                                            const char* source,
                                                            std::uint32_t length,
                                                            std::int32_t decimalPosition) {
    return zuldt::RunCallFrame(zuldt::FunctionTraceId::ASCIIToZoned, target, source, [&] {
        return TextToZoned(target, source, length, decimalPosition);
    });
}
