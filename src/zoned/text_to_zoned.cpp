// SPDX-License-Identifier: MIT
// Signed decimal text to a zoned field: the scanner checks and normalises
// the text, and its digits go right-aligned, one to a byte, into a field of
// zoned zeros.
#include <cstddef>
#include <cstdint>

#include <zuldt.h>

#include "frame/call_frame.h"
#include "kernel/field_words.h"
#include "kernel/scratch_buffer.h"
#include "text/text_for_field.h"
#include "zoned/zoned_kernel.h"

namespace {

constexpr std::uint64_t kZones = 0xF0F0F0F0F0F0F0F0U;

// A digit character 30 to 39 becomes its zoned byte F0 to F9 by setting the
// zone bits, eight at a time where the run has eight; a shorter rest goes as
// four, two and one, so that no byte is written twice and no loop runs on a
// count that the text decides.
unsigned char* PlaceRun(unsigned char* byte, const char* run, std::size_t count) noexcept {
    const auto* digits = reinterpret_cast<const unsigned char*>(run);
    for (; count >= 8; count -= 8, digits += 8, byte += 8) {
        zuldt::StoreWord(byte, zuldt::LoadWord(digits) | kZones);
    }
    if ((count & 4U) != 0) {
        zuldt::StoreHalfWord(byte, zuldt::LoadHalfWord(digits) | kZones);
        digits += 4;
        byte += 4;
    }
    if ((count & 2U) != 0) {
        byte[0] = static_cast<unsigned char>(digits[0] | 0xF0U);
        byte[1] = static_cast<unsigned char>(digits[1] | 0xF0U);
        digits += 2;
        byte += 2;
    }
    if ((count & 1U) != 0) {
        *byte++ = static_cast<unsigned char>(*digits | 0xF0U);
    }
    return byte;
}

}  // namespace

namespace zuldt {

// The bytes to the left of the digits keep the fill's F0; the last byte of
// a negative value takes the zone D, F0 with one bit cleared, which the sign
// picks without a branch. The scanner's limit leaves at most `length`
// digits; a `length` of 0 gets none, and no sign either.
void EncodeZoned(unsigned char* target, std::uint32_t length, bool negative,
                 const DigitRuns& digits) noexcept {
    if (length == 0) {
        return;
    }
    unsigned char* byte = target + (length - (digits.integerCount + digits.fractionCount));
    byte = PlaceRun(byte, digits.integer, digits.integerCount);
    PlaceRun(byte, digits.fraction, digits.fractionCount);
    target[length - 1U] =
        static_cast<unsigned char>(target[length - 1U] ^ (static_cast<unsigned>(negative) << 5U));
}

}  // namespace zuldt

namespace {

// The scratch holds the longest normalised text at the digit limit
// `length` + 1 in the form that `decimalPosition` selects: one byte more than
// the limit for the integer form, two for the separator form; its size is
// computed in 64 bits.
DataTransformStatus TextToZoned(unsigned char* target, const char* source, std::uint32_t length,
                                std::int32_t decimalPosition) noexcept {
    const std::uint64_t digitLimit = std::uint64_t{length} + 1U;
    const std::uint64_t scratchBytes = digitLimit + (decimalPosition == 0 ? 1U : 2U);
    zuldt::ScratchBuffer scratch;
    char* normalised = zuldt::TakeScratchAndFill(scratch, scratchBytes, target, length, 0xF0);
    if (normalised == nullptr) {
        return DT_ERR_NO_MEMORY;
    }
    const zuldt::NormalisedText text =
        zuldt::ScanTextForField(normalised, source, digitLimit, decimalPosition);
    if (text.status != DT_OK) {
        return text.status;
    }
    zuldt::EncodeZoned(target, length, normalised[0] == '-', text.digits);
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
