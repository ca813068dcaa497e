/*
 * Copies EBCDIC text one byte at a time up to the first control code, inside the call frame that
 * traces the call and rejects null pointers before the copy runs.
 */
#include <cstdint>

#include <zuldt.h>

#include "frame/call_frame.h"

namespace {

// EBCDIC gives 00 to 3F to control codes; the space (40) and every byte
// above it is text.
constexpr unsigned char kFirstTextByte = 0x40;

DataTransformStatus CheckAndCopyEbcdic(unsigned char* target, const unsigned char* source,
                                       std::uint32_t length) noexcept {
    for (std::uint32_t k = 0; k < length; ++k) {
        if (source[k] < kFirstTextByte) {
            // With source 41 05 42 the result is 2: target receives 41 and its later bytes stay
            // untouched.
            return k + 1U;
        }
        target[k] = source[k];
    }
    return DT_OK;
}

}  // namespace

extern "C" ZULDT_API DataTransformStatus zulDT_EBCDICToEBCDIC(unsigned char* target,
                                                              const unsigned char* source,
                                                              std::uint32_t length) {
    return zuldt::RunCallFrame(zuldt::FunctionTraceId::EBCDICToEBCDIC, target, source,
                               [&] { return CheckAndCopyEbcdic(target, source, length); });
}
