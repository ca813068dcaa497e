#include "packed/packed_check_and_copy.h"

#include <cstdint>

#include <zuldt.h>

#include "frame/call_frame.h"

namespace {

constexpr unsigned HighNibble(unsigned char byte) noexcept {
    return static_cast<unsigned>(byte) >> 4U;
}
constexpr unsigned LowNibble(unsigned char byte) noexcept { return byte & 0x0FU; }

}  // namespace

namespace zuldt {

std::uint32_t CheckAndCopyPacked(unsigned char* target, const unsigned char* source,
                                 std::uint32_t length) noexcept {
    if (length == 0) {
        return 0;
    }
    const std::uint32_t last = length - 1U;
    for (std::uint32_t k = 0; k < last; ++k) {
        const unsigned char byte = source[k];
        if (HighNibble(byte) > 9U || LowNibble(byte) > 9U) {
            return k + 1U;
        }
        target[k] = byte;
    }
    // The low nibble of the last byte is the sign, which any value may hold.
    if (HighNibble(source[last]) > 9U) {
        return length;
    }
    target[last] = source[last];
    return 0;
}

}  // namespace zuldt

namespace {

constexpr unsigned kPcNegative = 0x0B;
constexpr unsigned kPcNonNegative = 0x03;

DataTransformStatus CheckASCIIPacked(unsigned char* target, const unsigned char* source,
                                     std::uint32_t length) noexcept {
    const std::uint32_t status = zuldt::CheckAndCopyPacked(target, source, length);
    if (status != 0 || length == 0) {
        return status;
    }
    // The copy stands as it is, sign included, even when the sign is refused.
    const unsigned sign = LowNibble(source[length - 1U]);
    return (sign == kPcNonNegative || sign == kPcNegative) ? DT_OK : length;
}

DataTransformStatus CopyToASCIIPacked(unsigned char* target, const unsigned char* source,
                                      std::uint32_t length) noexcept {
    const std::uint32_t status = zuldt::CheckAndCopyPacked(target, source, length);
    if (status != 0 || length == 0) {
        return status;
    }
    unsigned char& last = target[length - 1U];
    const unsigned sign =
        zuldt::IsNegativePackedSign(LowNibble(last)) ? kPcNegative : kPcNonNegative;
    last = static_cast<unsigned char>((last & 0xF0U) | sign);
    return DT_OK;
}

}  // namespace

extern "C" ZULDT_API DataTransformStatus zulDT_PackedToPacked(unsigned char* target,
                                                              const unsigned char* source,
                                                              std::uint32_t length) {
    return zuldt::RunCallFrame(zuldt::FunctionTraceId::PackedToPacked, target, source,
                               [&] { return zuldt::CheckAndCopyPacked(target, source, length); });
}

extern "C" ZULDT_API DataTransformStatus zulDT_ASCIIPackedToPacked(unsigned char* target,
                                                                   const unsigned char* source,
                                                                   std::uint32_t length) {
    return zuldt::RunCallFrame(zuldt::FunctionTraceId::ASCIIPackedToPacked, target, source,
                               [&] { return CheckASCIIPacked(target, source, length); });
}

extern "C" ZULDT_API DataTransformStatus zulDT_PackedToASCIIPacked(unsigned char* target,
                                                                   const unsigned char* source,
                                                                   std::uint32_t length) {
    return zuldt::RunCallFrame(zuldt::FunctionTraceId::PackedToASCIIPacked, target, source,
                               [&] { return CopyToASCIIPacked(target, source, length); });
}
