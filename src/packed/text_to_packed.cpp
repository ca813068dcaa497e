// Signed decimal text to a packed field: the scanner checks and normalises
// the text, and its digits are packed right-aligned behind a fresh sign.
#include <cstdint>

#include <zuldt.h>

#include "frame/call_frame.h"
#include "kernel/scratch_buffer.h"
#include "text/text_for_field.h"

namespace {

// Two digits to a byte from the right: the rightmost digit shares the last
// byte with the sign, each further pair fills the next byte to the left, and
// a digit left over takes a byte's low nibble. The scanner's limit
// leaves at most 2 x `length` - 1 digits.
void PackDigits(unsigned char* target, std::uint32_t length,
                const zuldt::FieldDigits& digits) noexcept {
    // F for a non-negative value and D for a negative one, without a branch
    // on a sign that callers mix at random.
    const unsigned sign = 0x0FU - (static_cast<unsigned>(digits.negative) << 1U);
    unsigned char* byte = target + (length - 1U);
    if (digits.count == 0) {
        *byte = static_cast<unsigned char>(sign);
        return;
    }
    zuldt::DigitsFromTheRight from(digits);
    *byte = static_cast<unsigned char>(from.Next() << 4U | sign);
    std::uint64_t left = digits.count - 1U;
    for (; left >= 2U; left -= 2U) {
        const unsigned low = from.Next();
        *--byte = static_cast<unsigned char>(from.Next() << 4U | low);
    }
    if (left != 0) {
        *--byte = static_cast<unsigned char>(from.Next());
    }
}

// The scratch holds the longest normalised text of either form at the digit
// limit 2 x `length`, its size computed in 64 bits.
DataTransformStatus TextToPacked(unsigned char* target, const char* source, std::uint32_t length,
                                 std::int32_t decimalPosition) noexcept {
    const std::uint64_t digitLimit = 2U * std::uint64_t{length};
    zuldt::ScratchBuffer scratch;
    const zuldt::TextForField text = zuldt::ScanTextForField(
        scratch, digitLimit + 2U, target, length, 0x00, source, digitLimit, decimalPosition);
    if (text.status != DT_OK) {
        return text.status;
    }
    PackDigits(target, length, text.digits);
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
