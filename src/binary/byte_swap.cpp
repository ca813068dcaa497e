// SPDX-License-Identifier: MIT
// Host binary integers keep the most significant byte first, the PC the
// least significant; one reversal serves both directions.
#include <zuldt.h>

#include "frame/call_frame.h"

namespace {

// Every source byte is read before any target byte is written, so that a
// caller who passes one buffer as both gets it reversed in place.
DataTransformStatus SwapBin2(unsigned char* target, const unsigned char* source) noexcept {
    const unsigned char first = source[0];
    const unsigned char second = source[1];
    target[0] = second;
    target[1] = first;
    return DT_OK;
}

DataTransformStatus SwapBin4(unsigned char* target, const unsigned char* source) noexcept {
    const unsigned char bytes[4] = {source[0], source[1], source[2], source[3]};
    target[0] = bytes[3];
    target[1] = bytes[2];
    target[2] = bytes[1];
    target[3] = bytes[0];
    return DT_OK;
}

}  // namespace

extern "C" ZULDT_API DataTransformStatus zulDT_Bin2ToBin2(unsigned char* target,
                                                          const unsigned char* source) {
    return zuldt::RunCallFrame(zuldt::FunctionTraceId::Bin2ToBin2, target, source,
                               [&] { return SwapBin2(target, source); });
}

extern "C" ZULDT_API DataTransformStatus zulDT_Bin4ToBin4(unsigned char* target,
                                                          const unsigned char* source) {
    return zuldt::RunCallFrame(zuldt::FunctionTraceId::Bin4ToBin4, target, source,
                               [&] { return SwapBin4(target, source); });
}
