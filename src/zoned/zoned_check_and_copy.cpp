#include "zoned/zoned_check_and_copy.h"

#include <cstdint>

#include <zuldt.h>

#include "frame/call_frame.h"

namespace {

constexpr unsigned Zone(unsigned char byte) noexcept { return static_cast<unsigned>(byte) >> 4U; }
constexpr unsigned Digit(unsigned char byte) noexcept { return byte & 0x0FU; }

constexpr bool IsHostDigit(unsigned char byte) noexcept { return byte >= 0xF0 && byte <= 0xF9; }
constexpr bool IsPcDigit(unsigned char byte) noexcept { return byte >= 0x30 && byte <= 0x39; }
constexpr bool IsPcNegativeDigit(unsigned char byte) noexcept {
    return byte >= 0xB0 && byte <= 0xB9;
}

constexpr unsigned char kPcNegativeZone = 0xB0;
constexpr unsigned char kPcNonNegativeZone = 0x30;

}  // namespace

namespace zuldt {

std::uint32_t CheckAndCopyZoned(unsigned char* target, const unsigned char* source,
                                std::uint32_t length) noexcept {
    if (length == 0) {
        return 0;
    }
    const std::uint32_t last = length - 1U;
    for (std::uint32_t k = 0; k < last; ++k) {
        if (!IsHostDigit(source[k])) {
            return k + 1U;
        }
        target[k] = source[k];
    }
    // The zone of the last byte is the sign, which any value may hold.
    if (Digit(source[last]) > 9U) {
        return length;
    }
    target[last] = source[last];
    return 0;
}

}  // namespace zuldt

namespace {

// Converts only once the whole field has passed, so that a refusal leaves
// the plain copies of the bytes before the bad one.
DataTransformStatus CopyToASCIIZoned(unsigned char* target, const unsigned char* source,
                                     std::uint32_t length) noexcept {
    const std::uint32_t status = zuldt::CheckAndCopyZoned(target, source, length);
    if (status != 0 || length == 0) {
        return status;
    }
    const std::uint32_t last = length - 1U;
    for (std::uint32_t k = 0; k < last; ++k) {
        target[k] = static_cast<unsigned char>(source[k] & 0x3FU);
    }
    const unsigned char zone =
        zuldt::IsNegativeZone(Zone(source[last])) ? kPcNegativeZone : kPcNonNegativeZone;
    target[last] = static_cast<unsigned char>(zone | Digit(source[last]));
    return DT_OK;
}

// Its own pass, converting as it goes: PC digits 30 to 39 become F0 to F9,
// and a last byte with the negative zone B keeps it.
DataTransformStatus CopyFromASCIIZoned(unsigned char* target, const unsigned char* source,
                                       std::uint32_t length) noexcept {
    if (length == 0) {
        return DT_OK;
    }
    const std::uint32_t last = length - 1U;
    for (std::uint32_t k = 0; k < last; ++k) {
        if (!IsPcDigit(source[k])) {
            return k + 1U;
        }
        target[k] = static_cast<unsigned char>(source[k] | 0xC0U);
    }
    if (IsPcDigit(source[last])) {
        target[last] = static_cast<unsigned char>(source[last] | 0xC0U);
        return DT_OK;
    }
    if (IsPcNegativeDigit(source[last])) {
        target[last] = source[last];
        return DT_OK;
    }
    return length;
}

}  // namespace

extern "C" ZULDT_API DataTransformStatus zulDT_ZonedToZoned(unsigned char* target,
                                                            const unsigned char* source,
                                                            std::uint32_t length) {
    return zuldt::RunCallFrame(zuldt::FunctionTraceId::ZonedToZoned, target, source,
                               [&] { return zuldt::CheckAndCopyZoned(target, source, length); });
}

extern "C" ZULDT_API DataTransformStatus zulDT_ZonedToASCIIZoned(unsigned char* target,
                                                                 const unsigned char* source,
                                                                 std::uint32_t length) {
    return zuldt::RunCallFrame(zuldt::FunctionTraceId::ZonedToASCIIZoned, target, source,
                               [&] { return CopyToASCIIZoned(target, source, length); });
}

extern "C" ZULDT_API DataTransformStatus zulDT_ASCIIZonedToZoned(unsigned char* target,
                                                                 const unsigned char* source,
                                                                 std::uint32_t length) {
    return zuldt::RunCallFrame(zuldt::FunctionTraceId::ASCIIZonedToZoned, target, source,
                               [&] { return CopyFromASCIIZoned(target, source, length); });
}
