// Packed decimal as UTF-16 text, and back.
#include <cstdint>

#include <zuldt.h>

#include "packed/packed_text_length.h"
#include "wide/narrow_to_wide_in_place.h"
#include "wide/wide_source.h"
#include "wide/wide_to_narrow_scratch.h"

// Widens exactly the characters that the narrow form wrote, also where
// `decimalPosition` places no separator.
extern "C" ZULDT_API DataTransformStatus zulDT_PackedToWide(DataTransformWideChar* target,
                                                            const unsigned char* source,
                                                            std::uint32_t length,
                                                            std::int32_t decimalPosition) {
    const DataTransformStatus status =
        zulDT_PackedToASCII(reinterpret_cast<char*>(target), source, length, decimalPosition);
    if (status != DT_OK) {
        return status;
    }
    return zuldt::NarrowToWideInPlace(target, zuldt::PackedTextLength(length, decimalPosition));
}

extern "C" ZULDT_API DataTransformStatus zulDT_WideToPacked(unsigned char* target,
                                                            const DataTransformWideChar* source,
                                                            std::uint32_t length,
                                                            std::int32_t decimalPosition) {
    return zuldt::RunOnNarrowCopy(
        source, [&](auto& scratch) { return zuldt::WideToNarrowScratch(source, scratch); },
        [&](const char* narrow) {
            return zulDT_ASCIIToPacked(target, narrow, length, decimalPosition);
        });
}
