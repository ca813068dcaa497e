// Signed decimal text to a zoned field: the scanner checks and normalises
// the text, and its digits go right-aligned, one to a byte, into a field of
// zoned zeros.
#include <cstdint>

#include <zuldt.h>

#include "frame/call_frame.h"
#include "kernel/scratch_buffer.h"
#include "text/text_for_field.h"

namespace {

// Each digit is written with its zone, F, or D in the last byte of a
// negative value; the bytes to the left of the digits keep the fill's F0.
// The scanner's limit leaves at most `length` digits; a `length` of 0 gets
// none, and no sign either.
void PlaceZonedDigits(unsigned char* target, std::uint32_t length,
                      const zuldt::FieldDigits& digits) noexcept {
    if (length == 0) {
        return;
    }
    // D0 is F0 with one bit cleared: the sign picks it without a branch.
    const unsigned lastZone = 0xF0U ^ (static_cast<unsigned>(digits.negative) << 5U);
    unsigned char* byte = target + (length - 1U);
    if (digits.count == 0) {
        *byte = static_cast<unsigned char>(lastZone);
        return;
    }
    zuldt::DigitsFromTheRight from(digits);
    *byte = static_cast<unsigned char>(lastZone | from.Next());
    for (std::uint64_t left = digits.count - 1U; left != 0; --left) {
        *--byte = static_cast<unsigned char>(0xF0U | from.Next());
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
    zuldt::ScratchBuffer scratch;
    const zuldt::TextForField text = zuldt::ScanTextForField(
        scratch, scratchBytes, target, length, 0xF0, source, digitLimit, decimalPosition);
    if (text.status != DT_OK) {
        return text.status;
    }
    PlaceZonedDigits(target, length, text.digits);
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
