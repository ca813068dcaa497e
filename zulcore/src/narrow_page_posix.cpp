// SPDX-License-Identifier: MIT
#include "narrow_page.h"

namespace zulcore {

// Forwards page building and both conversions to the single-byte functions, passing arguments and
// status through unchanged; this works because NarrowPage is an alias of SingleBytePage here. A
// page must have been built with ZULCORE_OK before either conversion reads it.
std::uint32_t BuildNarrowPage(const char* codeset, NarrowPage& page) noexcept {
    return BuildSingleBytePage(codeset, page);
}

std::uint32_t NarrowPageToUtf16(const NarrowPage& page, const unsigned char* source,
                                std::size_t sourceBytes, char16_t* target, std::size_t targetUnits,
                                std::size_t* written) noexcept {
    return SingleByteToUtf16(page, source, sourceBytes, target, targetUnits, written);
}

std::uint32_t NarrowPageFromUtf16(const NarrowPage& page, const char16_t* source,
                                  std::size_t sourceUnits, unsigned char* target,
                                  std::size_t targetBytes, std::size_t* written) noexcept {
    return SingleByteFromUtf16(page, source, sourceUnits, target, targetBytes, written);
}

}  // namespace zulcore
