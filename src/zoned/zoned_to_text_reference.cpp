// SPDX-License-Identifier: MIT
#include "zoned/zoned_to_text_reference.h"

#include <cstdint>

#include <zuldt.h>

#include "zoned/zoned_check_and_copy_reference.h"
#include "zoned/zoned_text_length.h"

namespace zuldt {

// The field is checked first; the text then overwrites the raw copy that the
// check left, reading the digits from the source.
DataTransformStatus WriteZonedTextReference(char* target, const unsigned char* source,
                                            std::uint32_t length, std::int32_t decimalPosition,
                                            char separator) noexcept {
    const std::uint32_t status =
        CheckAndCopyZonedReference(reinterpret_cast<unsigned char*>(target), source, length);
    if (status != 0 || length == 0) {
        return status;
    }
    const std::uint32_t separatorBefore = ZonedTextHasSeparator(length, decimalPosition)
                                              ? length - static_cast<std::uint32_t>(decimalPosition)
                                              : length;
    char* out = target;
    const unsigned zone = static_cast<unsigned>(source[length - 1U]) >> 4U;
    *out++ = (zone == 0x0DU || zone == 0x0BU) ? '-' : '0';
    for (std::uint32_t k = 0; k < length; ++k) {
        if (k == separatorBefore) {
            *out++ = separator;
        }
        *out++ = static_cast<char>('0' + (source[k] & 0x0FU));
    }
    return DT_OK;
}

}  // namespace zuldt
