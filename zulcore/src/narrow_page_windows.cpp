// SPDX-License-Identifier: MIT
#include <windows.h>

#include <zulcore.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "narrow_page.h"

namespace zulcore {
namespace {

// The system's functions count in int; a longer text is refused whole
// rather than cut.
bool FitsInt(std::size_t count) noexcept { return count <= static_cast<std::size_t>(INT_MAX); }

}  // namespace

// "CP" and the number, as QueryUserCodeSet writes it. The page must take the
// strict flags used below, which every ANSI code page does.
std::uint32_t BuildNarrowPage(const char* codeset, NarrowPage& page) noexcept {
    if (std::strncmp(codeset, "CP", 2) != 0) {
        return ZULCORE_ERR_UNSUPPORTED_CODE_PAGE;
    }
    char* end = nullptr;
    const unsigned long number = std::strtoul(codeset + 2, &end, 10);
    if (end == codeset + 2 || *end != '\0' || number > UINT_MAX ||
        !IsValidCodePage(static_cast<UINT>(number))) {
        return ZULCORE_ERR_UNSUPPORTED_CODE_PAGE;
    }
    const auto codePage = static_cast<UINT>(number);
    const char probe[1] = {'A'};
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, probe, 1, nullptr, 0) != 1) {
        return ZULCORE_ERR_UNSUPPORTED_CODE_PAGE;
    }
    page.codePage = codePage;
    return ZULCORE_OK;
}

// Measured first, so that the target is written only when the whole result
// fits: the system would otherwise fill it and then report it too small.
std::uint32_t NarrowPageToUtf16(const NarrowPage& page, const unsigned char* source,
                                std::size_t sourceBytes, char16_t* target, std::size_t targetUnits,
                                std::size_t* written) noexcept {
    if (sourceBytes == 0) {
        *written = 0;  // the system refuses a length of 0 rather than convert nothing
        return ZULCORE_OK;
    }
    if (!FitsInt(sourceBytes)) {
        return ZULCORE_ERR_DESTINATION_TOO_SMALL;
    }
    const auto* bytes = reinterpret_cast<const char*>(source);
    const int sourceCount = static_cast<int>(sourceBytes);
    const int needed =
        MultiByteToWideChar(page.codePage, MB_ERR_INVALID_CHARS, bytes, sourceCount, nullptr, 0);
    if (needed <= 0) {
        return ZULCORE_ERR_UNMAPPABLE;  // a byte or sequence with no character
    }
    if (static_cast<std::size_t>(needed) > targetUnits) {
        return ZULCORE_ERR_DESTINATION_TOO_SMALL;
    }
    auto* units = reinterpret_cast<wchar_t*>(target);
    const int converted =
        MultiByteToWideChar(page.codePage, MB_ERR_INVALID_CHARS, bytes, sourceCount, units, needed);
    if (converted != needed) {
        return ZULCORE_ERR_UNMAPPABLE;
    }
    *written = static_cast<std::size_t>(converted);
    return ZULCORE_OK;
}

// No best fit: a character the page lacks is unmappable, not replaced by a
// look-alike. The system marks such a character (an unpaired surrogate
// among them) by the default character it would have used.
std::uint32_t NarrowPageFromUtf16(const NarrowPage& page, const char16_t* source,
                                  std::size_t sourceUnits, unsigned char* target,
                                  std::size_t targetBytes, std::size_t* written) noexcept {
    if (sourceUnits == 0) {
        *written = 0;  // as above: an empty text converts to nothing
        return ZULCORE_OK;
    }
    if (!FitsInt(sourceUnits)) {
        return ZULCORE_ERR_DESTINATION_TOO_SMALL;
    }
    const auto* units = reinterpret_cast<const wchar_t*>(source);
    const int sourceCount = static_cast<int>(sourceUnits);
    BOOL usedDefault = FALSE;
    const int needed = WideCharToMultiByte(page.codePage, WC_NO_BEST_FIT_CHARS, units, sourceCount,
                                           nullptr, 0, nullptr, &usedDefault);
    if (needed <= 0 || usedDefault) {
        return ZULCORE_ERR_UNMAPPABLE;
    }
    if (static_cast<std::size_t>(needed) > targetBytes) {
        return ZULCORE_ERR_DESTINATION_TOO_SMALL;
    }
    auto* bytes = reinterpret_cast<char*>(target);
    const int converted = WideCharToMultiByte(page.codePage, WC_NO_BEST_FIT_CHARS, units,
                                              sourceCount, bytes, needed, nullptr, &usedDefault);
    if (converted != needed || usedDefault) {
        return ZULCORE_ERR_UNMAPPABLE;
    }
    *written = static_cast<std::size_t>(converted);
    return ZULCORE_OK;
}

}  // namespace zulcore
