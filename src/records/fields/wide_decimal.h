// SPDX-License-Identifier: MIT
// Packed and zoned fields of 32 to 38 digits, which the field library does
// not take. Each function keeps the contract of the library function it
// stands for (zuldt.h): the same checks, the same text, the same statuses
// and positions, so the packed and zoned converters call these past 31
// digits and the library up to 31, and nothing else differs.
#pragma once

#include <cstdint>

namespace zuldt {
namespace records {

// The most digits a packed or zoned field may hold, the field library's 31
// and these functions' beyond them.
constexpr std::uint32_t kMostDecimalDigits = 38;
constexpr std::uint32_t kMostLibraryDigits = 31;

// As zulDT_PackedToASCII.
std::uint32_t wide_packed_to_text(char* target, const unsigned char* source, std::uint32_t length,
                                  std::int32_t scale, char separator) noexcept;
// As zulDT_ASCIIToPacked (no scratch is needed, so never DT_ERR_NO_MEMORY).
std::uint32_t wide_text_to_packed(unsigned char* target, const char* source, std::uint32_t length,
                                  std::int32_t scale, char separator) noexcept;
// As zulDT_ZonedToASCII.
std::uint32_t wide_zoned_to_text(char* target, const unsigned char* source, std::uint32_t length,
                                 std::int32_t scale, char separator) noexcept;
// As zulDT_ASCIIToZoned.
std::uint32_t wide_text_to_zoned(unsigned char* target, const char* source, std::uint32_t length,
                                 std::int32_t scale, char separator) noexcept;
// As zulDT_ASCIIZonedToZoned and zulDT_ZonedToASCIIZoned.
std::uint32_t wide_pc_zoned_to_host(unsigned char* target, const unsigned char* source,
                                    std::uint32_t length) noexcept;
std::uint32_t wide_host_zoned_to_pc(unsigned char* target, const unsigned char* source,
                                    std::uint32_t length) noexcept;

}  // namespace records
}  // namespace zuldt
