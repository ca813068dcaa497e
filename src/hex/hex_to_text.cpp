#include "hex/hex_to_text.h"

#include <cstdint>

#include <zuldt.h>

#include "frame/call_frame.h"

namespace zuldt {

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";
}  // namespace

// The pointer walks in steps of two, so no character index is ever computed
// as 2 x length.
DataTransformStatus WriteHexText(char* target, const unsigned char* source,
                                 std::uint32_t length) noexcept {
    for (std::uint32_t k = 0; k < length; ++k) {
        const unsigned byte = source[k];
        target[0] = kHexDigits[byte >> 4U];
        target[1] = kHexDigits[byte & 0x0FU];
        target += 2;
    }
    return DT_OK;
}

}  // namespace zuldt

extern "C" ZULDT_API DataTransformStatus zulDT_HexToASCII(char* target, const unsigned char* source,
                                                          std::uint32_t length) {
    return zuldt::RunCallFrame(zuldt::FunctionTraceId::HexToASCII, target, source,
                               [&] { return zuldt::WriteHexText(target, source, length); });
}
