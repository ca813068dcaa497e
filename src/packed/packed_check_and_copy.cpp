// SPDX-License-Identifier: MIT
#include "packed/packed_kernel.h"

#include <cstdint>

#include <zuldt.h>

#include "frame/call_frame.h"
#include "kernel/field_words.h"
#include "packed/find_bad_packed_byte.h"

namespace zuldt {

// The field is judged before anything is written; the good bytes before a
// bad one are then copied, which leaves what a byte-by-byte copy would.
std::uint32_t CheckAndCopyPacked(unsigned char* target, const unsigned char* source,
                                 std::uint32_t length) noexcept {
    const std::uint32_t bad = FindBadPackedByte(source, length);
    CopyFieldBytes(target, source, bad);
    return bad == length ? 0 : bad + 1U;
}

namespace {

constexpr unsigned kPcNegative = 0x0B;
constexpr unsigned kPcNonNegative = 0x03;

}  // namespace

DataTransformStatus CheckAndCopyPcPacked(unsigned char* target, const unsigned char* source,
                                         std::uint32_t length) noexcept {
    const std::uint32_t status = CheckAndCopyPacked(target, source, length);
    if (status != 0 || length == 0) {
        return status;
    }
    // The copy stands as it is, sign included, even when the sign is refused.
    // 3 and B are the two nibbles whose low three bits are 011.
    const unsigned sign = source[length - 1U] & 0x0FU;
    return (sign & 0x07U) == kPcNonNegative ? DT_OK : length;
}

// The sign is taken from the source, not read back from the target that was
// just written.
DataTransformStatus CopyToPcPacked(unsigned char* target, const unsigned char* source,
                                   std::uint32_t length) noexcept {
    const std::uint32_t status = CheckAndCopyPacked(target, source, length);
    if (status != 0 || length == 0) {
        return status;
    }
    const unsigned char last = source[length - 1U];
    const unsigned sign = IsNegativePackedSign(last & 0x0FU) ? kPcNegative : kPcNonNegative;
    target[length - 1U] = static_cast<unsigned char>((last & 0xF0U) | sign);
    return DT_OK;
}

}  // namespace zuldt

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
                               [&] { return zuldt::CheckAndCopyPcPacked(target, source, length); });
}

extern "C" ZULDT_API DataTransformStatus zulDT_PackedToASCIIPacked(unsigned char* target,
                                                                   const unsigned char* source,
                                                                   std::uint32_t length) {
    return zuldt::RunCallFrame(zuldt::FunctionTraceId::PackedToASCIIPacked, target, source,
                               [&] { return zuldt::CopyToPcPacked(target, source, length); });
}
