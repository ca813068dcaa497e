#include <cstdint>

#include <zuldt.h>

#include "frame/call_frame.h"
#include "zoned/zoned_check_and_copy.h"
#include "zoned/zoned_text_length.h"

namespace {

// The field is checked first; the text then overwrites the raw copy that the
// check left, reading the digits from the source. A separator is placed only
// for a `decimalPosition` from 1 to `length`: outside that range there is no
// slot for it among the digits, and taking one anyway would read a byte past
// the field, so the text is then the sign and the digits alone.
DataTransformStatus WriteZonedText(char* target, const unsigned char* source, std::uint32_t length,
                                   std::int32_t decimalPosition) noexcept {
    const std::uint32_t status =
        zuldt::CheckAndCopyZoned(reinterpret_cast<unsigned char*>(target), source, length);
    if (status != 0 || length == 0) {
        return status;
    }
    const std::uint32_t separatorBefore = zuldt::ZonedTextHasSeparator(length, decimalPosition)
                                              ? length - static_cast<std::uint32_t>(decimalPosition)
                                              : length;
    const char separator = zuldt::g_moduleState.DecimalSeparator;

    char* out = target;
    *out++ = zuldt::IsNegativeZone(static_cast<unsigned>(source[length - 1U]) >> 4U) ? '-' : '0';
    for (std::uint32_t k = 0; k < length; ++k) {
        if (k == separatorBefore) {
            *out++ = separator;
        }
        *out++ = static_cast<char>('0' + (source[k] & 0x0FU));
    }
    return DT_OK;
}

}  // namespace

extern "C" ZULDT_API DataTransformStatus zulDT_ZonedToASCII(char* target,
                                                            const unsigned char* source,
                                                            std::uint32_t length,
                                                            std::int32_t decimalPosition) {
    return zuldt::RunCallFrame(zuldt::FunctionTraceId::ZonedToASCII, target, source, [&] {
        return WriteZonedText(target, source, length, decimalPosition);
    });
}
