// SPDX-License-Identifier: MIT
// A single-byte code page as two tables, built once with iconv when a
// converter is created and only read after that, so that any number of
// threads convert through them without a lock.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zulcore {

struct SingleBytePage {
    char16_t toWide[256];
    bool mapped[256];
    // The byte a BMP unit maps to. A unit u is mappable exactly when
    // mapped[b] && toWide[b] == u for b = fromWide[u]; the table itself need
    // not mark the units that have no byte.
    unsigned char fromWide[65536];
    // Bytes 00 to 7F are the units 0000 to 007F and back, as in nearly every
    // page: runs of them are then converted a block at a time.
    bool asciiIdentity;
};

// Fills page for codeset (a name iconv knows). ZULCORE_ERR_UNSUPPORTED_CODE_PAGE
// when iconv does not know it, or it is not a stateless single-byte page:
// a byte starts a longer sequence, or shifts state without giving a
// character.
std::uint32_t BuildSingleBytePage(const char* codeset, SingleBytePage& page) noexcept;

std::uint32_t SingleByteToUtf16(const SingleBytePage& page, const unsigned char* source,
                                std::size_t sourceBytes, char16_t* target, std::size_t targetUnits,
                                std::size_t* written) noexcept;

std::uint32_t SingleByteFromUtf16(const SingleBytePage& page, const char16_t* source,
                                  std::size_t sourceUnits, unsigned char* target,
                                  std::size_t targetBytes, std::size_t* written) noexcept;

}  // namespace zulcore
