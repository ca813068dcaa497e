// SPDX-License-Identifier: MIT
// Signed decimal text to a packed field: the scanner checks and normalises
// the text, and its digits are packed right-aligned behind a fresh sign.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <zuldt.h>

#include "frame/call_frame.h"
#include "kernel/field_words.h"
#include "kernel/scratch_buffer.h"
#include "packed/packed_kernel.h"
#include "text/text_for_field.h"

namespace {

unsigned DigitValue(char digit) noexcept {
    return static_cast<unsigned>(static_cast<unsigned char>(digit) & 0x0FU);
}

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool kLittleEndian = true;
#else
constexpr bool kLittleEndian = false;
#endif

// Eight digit characters, loaded as one little-endian word, become four
// packed bytes in the order of the text: the pairs are joined within each
// 16-bit lane and the lanes then squeezed together.
std::uint32_t PackEightDigits(const char* digits) noexcept {
    std::uint64_t word = 0;
    std::memcpy(&word, digits, 8);
    word &= 0x0F0F0F0F0F0F0F0FU;
    word = ((word << 4U) | (word >> 8U)) & 0x00FF00FF00FF00FFU;
    word = (word | (word >> 8U)) & 0x0000FFFF0000FFFFU;
    return static_cast<std::uint32_t>(word | (word >> 16U));
}

// Four digit characters become two packed bytes, the first in the low byte
// of the result and the second in bits 16 to 23.
std::uint32_t PackFourDigits(const char* digits) noexcept {
    const auto four = static_cast<std::uint32_t>(
        zuldt::LoadHalfWord(reinterpret_cast<const unsigned char*>(digits)) & 0x0F0F0F0FU);
    return ((four << 4U) | (four >> 8U)) & 0x00FF00FFU;
}

// Fills the field from its right end, whole bytes only, no byte read back.
// A nibble left without its partner at the end of a run waits for the next
// run's last digit: the digits of the fraction and of the integer part are
// one sequence, broken in the text only by the separator.
class PackedFromTheRight {
public:
    PackedFromTheRight(unsigned char* fieldEnd, unsigned sign) noexcept
        : byte_(fieldEnd), waiting_(sign), hasWaiting_(true) {}

    void TakeRun(const char* run, std::size_t count) noexcept {
        const char* digit = run + count;
        if (hasWaiting_ && digit != run) {
            --digit;
            *--byte_ = static_cast<unsigned char>(DigitValue(*digit) << 4U | waiting_);
            hasWaiting_ = false;
        }
        if (kLittleEndian) {
            for (; digit - run >= 8; digit -= 8) {
                const std::uint32_t four = PackEightDigits(digit - 8);
                byte_ -= 4;
                std::memcpy(byte_, &four, 4);
            }
        }
        if (!kLittleEndian) {
            for (; digit - run >= 2; digit -= 2) {
                *--byte_ =
                    static_cast<unsigned char>(DigitValue(digit[-2]) << 4U | DigitValue(digit[-1]));
            }
        }
        // Fewer than eight are left: four as one word, then a pair, so that
        // no loop runs on a count that the text decides.
        if (digit - run >= 4) {
            const std::uint32_t pairs = PackFourDigits(digit - 4);
            byte_ -= 2;
            byte_[0] = static_cast<unsigned char>(pairs & 0xFFU);
            byte_[1] = static_cast<unsigned char>(pairs >> 16U);
            digit -= 4;
        }
        if (digit - run >= 2) {
            digit -= 2;
            *--byte_ =
                static_cast<unsigned char>(DigitValue(digit[0]) << 4U | DigitValue(digit[1]));
        }
        if (digit != run) {
            waiting_ = DigitValue(digit[-1]);
            hasWaiting_ = true;
        }
    }

    // A nibble still waiting takes a byte of its own, its high nibble 0.
    void Finish() noexcept {
        if (hasWaiting_) {
            *--byte_ = static_cast<unsigned char>(waiting_);
        }
    }

private:
    unsigned char* byte_;
    unsigned waiting_;
    bool hasWaiting_;
};

}  // namespace

namespace zuldt {

// The rightmost digit shares the last byte with the sign, and each further
// digit fills the next nibble to the left. F for a non-negative value and D
// for a negative one, without a branch on a sign that callers mix at random.
// The scanner's limit leaves at most 2 x `length` - 1 digits, so the sign and
// the digits fit the field.
void EncodePacked(unsigned char* target, std::uint32_t length, bool negative,
                  const DigitRuns& digits) noexcept {
    const unsigned sign = 0x0FU - (static_cast<unsigned>(negative) << 1U);
    PackedFromTheRight packed(target + length, sign);
    packed.TakeRun(digits.fraction, digits.fractionCount);
    packed.TakeRun(digits.integer, digits.integerCount);
    packed.Finish();
}

}  // namespace zuldt

namespace {

// The scratch holds the longest normalised text of either form at the digit
// limit 2 x `length`, its size computed in 64 bits.
DataTransformStatus TextToPacked(unsigned char* target, const char* source, std::uint32_t length,
                                 std::int32_t decimalPosition) noexcept {
    const std::uint64_t digitLimit = 2U * std::uint64_t{length};
    zuldt::ScratchBuffer scratch;
    char* normalised = zuldt::TakeScratchAndFill(scratch, digitLimit + 2U, target, length, 0x00);
    if (normalised == nullptr) {
        return DT_ERR_NO_MEMORY;
    }
    const zuldt::NormalisedText text =
        zuldt::ScanTextForField(normalised, source, digitLimit, decimalPosition);
    if (text.status != DT_OK) {
        return text.status;
    }
    zuldt::EncodePacked(target, length, normalised[0] == '-', text.digits);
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
