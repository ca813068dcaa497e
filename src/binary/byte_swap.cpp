// SPDX-License-Identifier: MIT
// Host binary integers keep the most significant byte first, the PC the
// least significant; one reversal serves both directions.
#include <zuldt.h>

#include "binary/binary_kernel.h"
#include "frame/call_frame.h"

extern "C" ZULDT_API DataTransformStatus zulDT_Bin2ToBin2(unsigned char* target,
                                                          const unsigned char* source) {
    return zuldt::RunCallFrame(zuldt::FunctionTraceId::Bin2ToBin2, target, source, [&] {
        zuldt::SwapBin2(target, source);
        return DT_OK;
    });
}

extern "C" ZULDT_API DataTransformStatus zulDT_Bin4ToBin4(unsigned char* target,
                                                          const unsigned char* source) {
    return zuldt::RunCallFrame(zuldt::FunctionTraceId::Bin4ToBin4, target, source, [&] {
        zuldt::SwapBin4(target, source);
        return DT_OK;
    });
}
