// SPDX-License-Identifier: MIT
// The narrow code page of a converter that is not UTF-8, built once when the
// converter is created and only read after that, so that any number of
// threads convert through it without a lock. On POSIX systems it is a
// single-byte page made with iconv; on Windows, a code page of the system,
// converted by the system's own functions (multi-byte pages included).
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
namespace zulcore {
struct NarrowPage {
    unsigned codePage;
};
}  // namespace zulcore
#else
#include "single_byte_page.h"
namespace zulcore {
using NarrowPage = SingleBytePage;
}  // namespace zulcore
#endif

namespace zulcore {

// Fills page for codeset, as QueryUserCodeSet names it;
// ZULCORE_ERR_UNSUPPORTED_CODE_PAGE when it cannot be served.
std::uint32_t BuildNarrowPage(const char* codeset, NarrowPage& page) noexcept;

// Both directions: ZULCORE_ERR_UNMAPPABLE for a character without a form on
// the other side, ZULCORE_ERR_DESTINATION_TOO_SMALL when the whole result
// does not fit; nothing is written past the target's capacity. *written is
// what was written on success.
std::uint32_t NarrowPageToUtf16(const NarrowPage& page, const unsigned char* source,
                                std::size_t sourceBytes, char16_t* target, std::size_t targetUnits,
                                std::size_t* written) noexcept;
std::uint32_t NarrowPageFromUtf16(const NarrowPage& page, const char16_t* source,
                                  std::size_t sourceUnits, unsigned char* target,
                                  std::size_t targetBytes, std::size_t* written) noexcept;

}  // namespace zulcore
