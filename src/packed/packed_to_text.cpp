#include <cstdint>

#include <zuldt.h>

#include "frame/call_frame.h"
#include "packed/packed_check_and_copy.h"
#include "packed/packed_text_length.h"

namespace {

constexpr unsigned HighNibble(unsigned char byte) noexcept {
    return static_cast<unsigned>(byte) >> 4U;
}
constexpr unsigned LowNibble(unsigned char byte) noexcept { return byte & 0x0FU; }

// The field is checked first; the text then overwrites the raw copy that the
// check left, reading the digits from the source. The digit count and the
// separator's place are 64-bit, so that no `length` makes them wrap; a
// `decimalPosition` outside 1 to the digit count places no separator.
DataTransformStatus WritePackedText(char* target, const unsigned char* source, std::uint32_t length,
                                    std::int32_t decimalPosition) noexcept {
    const std::uint32_t status =
        zuldt::CheckAndCopyPacked(reinterpret_cast<unsigned char*>(target), source, length);
    if (status != 0 || length == 0) {
        return status;
    }
    const std::uint32_t last = length - 1U;
    const std::uint64_t digits = 2U * std::uint64_t{length} - 1U;
    const std::uint64_t separatorBefore = zuldt::PackedTextHasSeparator(length, decimalPosition)
                                              ? digits - static_cast<std::uint64_t>(decimalPosition)
                                              : digits;
    const char separator = zuldt::g_moduleState.DecimalSeparator;

    char* out = target;
    *out++ = zuldt::IsNegativePackedSign(LowNibble(source[last])) ? '-' : '0';
    std::uint64_t digit = 0;
    const auto put = [&](unsigned nibble) noexcept {
        if (digit == separatorBefore) {
            *out++ = separator;
        }
        *out++ = static_cast<char>('0' + nibble);
        ++digit;
    };
    for (std::uint32_t k = 0; k < last; ++k) {
        put(HighNibble(source[k]));
        put(LowNibble(source[k]));
    }
    // The low nibble of the last byte is the sign, never a digit.
    put(HighNibble(source[last]));
    return DT_OK;
}

}  // namespace

extern "C" ZULDT_API DataTransformStatus zulDT_PackedToASCII(char* target,
                                                             const unsigned char* source,
                                                             std::uint32_t length,
                                                             std::int32_t decimalPosition) {
    return zuldt::RunCallFrame(zuldt::FunctionTraceId::PackedToASCII, target, source, [&] {
        return WritePackedText(target, source, length, decimalPosition);
    });
}
