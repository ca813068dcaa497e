// SPDX-License-Identifier: MIT
#include "single_byte_page.h"

#include <zulcore.h>

#include <errno.h>
#include <iconv.h>

#include <cstring>

#include "ascii_run.h"

namespace zulcore {
namespace {

enum class ByteKind { Character, Unmapped, NotSingleByte };

// One byte alone through the converter, from its initial state.
ByteKind ConvertByte(iconv_t cd, unsigned char byte, char16_t& unit) noexcept {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[1] = {static_cast<char>(byte)};
    char out[8];
    char* inPointer = in;
    char* outPointer = out;
    std::size_t inLeft = sizeof in;
    std::size_t outLeft = sizeof out;
    const std::size_t result = iconv(cd, &inPointer, &inLeft, &outPointer, &outLeft);
    if (result == static_cast<std::size_t>(-1)) {
        // EINVAL: the byte is the start of a longer sequence.
        return errno == EILSEQ ? ByteKind::Unmapped : ByteKind::NotSingleByte;
    }
    const auto produced = sizeof out - outLeft;
    if (produced == 0) {
        return ByteKind::NotSingleByte;  // a shift, consumed for its state
    }
    // A byte that iconv only approximates, or that stands for more than one
    // unit, cannot come back from the unit: leave it unmapped.
    if (result != 0 || produced != 2) {
        return ByteKind::Unmapped;
    }
    unit = static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                                 (static_cast<unsigned>(static_cast<unsigned char>(out[1])) << 8U));
    return ByteKind::Character;
}

}  // namespace

std::uint32_t BuildSingleBytePage(const char* codeset, SingleBytePage& page) noexcept {
    iconv_t cd = iconv_open("UTF-16LE", codeset);
    // iconv_open reports failure with this one cast value.
    if (cd == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
        return ZULCORE_ERR_UNSUPPORTED_CODE_PAGE;
    }
    std::memset(&page, 0, sizeof page);
    std::uint32_t status = ZULCORE_OK;
    for (unsigned b = 0; b < 256 && status == ZULCORE_OK; ++b) {
        char16_t unit = 0;
        switch (ConvertByte(cd, static_cast<unsigned char>(b), unit)) {
            case ByteKind::Character:
                // A surrogate unit is never a whole character.
                if (unit < 0xD800U || unit > 0xDFFFU) {
                    page.toWide[b] = unit;
                    page.mapped[b] = true;
                }
                break;
            case ByteKind::Unmapped:
                break;
            case ByteKind::NotSingleByte:
                status = ZULCORE_ERR_UNSUPPORTED_CODE_PAGE;
                break;
        }
    }
    iconv_close(cd);
    if (status != ZULCORE_OK) {
        return status;
    }
    // Descending, so that where two bytes give the same unit the lower byte
    // is the one the unit goes back to.
    for (unsigned b = 256; b-- > 0;) {
        if (page.mapped[b]) {
            page.fromWide[page.toWide[b]] = static_cast<unsigned char>(b);
        }
    }
    page.asciiIdentity = true;
    for (unsigned b = 0; b < 0x80U; ++b) {
        if (!page.mapped[b] || page.toWide[b] != b || page.fromWide[b] != b) {
            page.asciiIdentity = false;
        }
    }
    return ZULCORE_OK;
}

namespace {

// Runs of ASCII go a block at a time where the page maps it to itself; every
// other byte or unit goes through the tables. A byte without a character is
// judged before the room for it, as the plain path does. Out of line, so
// that a text of ASCII alone pays for none of it.
[[gnu::noinline]] std::uint32_t WidenFrom(std::size_t start, const SingleBytePage& page,
                                          const unsigned char* source, std::size_t sourceBytes,
                                          char16_t* target, std::size_t targetUnits,
                                          std::size_t* written) noexcept {
    std::size_t i = start;
    while (i < sourceBytes) {
        if (page.asciiIdentity) {
            i += WidenAsciiRun(source + i, sourceBytes - i, target + i, targetUnits - i);
            if (i == sourceBytes) {
                break;
            }
        }
        const unsigned char byte = source[i];
        if (!page.mapped[byte]) {
            return ZULCORE_ERR_UNMAPPABLE;
        }
        if (i == targetUnits) {
            return ZULCORE_ERR_DESTINATION_TOO_SMALL;
        }
        target[i++] = page.toWide[byte];
    }
    *written = sourceBytes;
    return ZULCORE_OK;
}

[[gnu::noinline]] std::uint32_t NarrowFrom(std::size_t start, const SingleBytePage& page,
                                           const char16_t* source, std::size_t sourceUnits,
                                           unsigned char* target, std::size_t targetBytes,
                                           std::size_t* written) noexcept {
    std::size_t i = start;
    while (i < sourceUnits) {
        if (page.asciiIdentity) {
            i += NarrowAsciiRun(source + i, sourceUnits - i, target + i, targetBytes - i);
            if (i == sourceUnits) {
                break;
            }
        }
        const char16_t unit = source[i];
        // Surrogates, paired or not, have no form in a single-byte page.
        const unsigned char byte = page.fromWide[unit];
        if (!page.mapped[byte] || page.toWide[byte] != unit) {
            return ZULCORE_ERR_UNMAPPABLE;
        }
        if (i == targetBytes) {
            return ZULCORE_ERR_DESTINATION_TOO_SMALL;
        }
        target[i++] = byte;
    }
    *written = sourceUnits;
    return ZULCORE_OK;
}

}  // namespace

std::uint32_t SingleByteToUtf16(const SingleBytePage& page, const unsigned char* source,
                                std::size_t sourceBytes, char16_t* target, std::size_t targetUnits,
                                std::size_t* written) noexcept {
    const std::size_t run =
        page.asciiIdentity ? WidenAsciiRun(source, sourceBytes, target, targetUnits) : 0;
    if (run == sourceBytes) {
        *written = run;
        return ZULCORE_OK;
    }
    return WidenFrom(run, page, source, sourceBytes, target, targetUnits, written);
}

std::uint32_t SingleByteFromUtf16(const SingleBytePage& page, const char16_t* source,
                                  std::size_t sourceUnits, unsigned char* target,
                                  std::size_t targetBytes, std::size_t* written) noexcept {
    const std::size_t run =
        page.asciiIdentity ? NarrowAsciiRun(source, sourceUnits, target, targetBytes) : 0;
    if (run == sourceUnits) {
        *written = run;
        return ZULCORE_OK;
    }
    return NarrowFrom(run, page, source, sourceUnits, target, targetBytes, written);
}

}  // namespace zulcore
