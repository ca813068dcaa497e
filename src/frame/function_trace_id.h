// SPDX-License-Identifier: MIT
// The identifier that names each narrow exported function in its trace
// records: even for the entry record, plus one for the exit record.
#pragma once

#include <cstdint>

namespace zuldt {

enum class FunctionTraceId : std::uint8_t {
    Bin2ToASCII6 = 0,
    Bin4ToASCII11 = 2,
    ASCII6ToBin2 = 4,
    ASCII11ToBin4 = 6,
    HexToASCII = 8,
    ASCIIToHex = 10,
    PackedToPacked = 12,
    ASCIIPackedToPacked = 14,
    PackedToASCIIPacked = 16,
    PackedToASCII = 18,
    ASCIIToPacked = 20,
    ZonedToZoned = 22,
    ZonedToASCIIZoned = 24,
    ASCIIZonedToZoned = 26,
    ZonedToASCII = 28,
    ASCIIToZoned = 30,
    EBCDICToEBCDIC = 32,
    Bin2ToBin2 = 34,
    Bin4ToBin4 = 36,
};

constexpr std::uint8_t EntryId(FunctionTraceId id) noexcept {
    return static_cast<std::uint8_t>(id);
}

constexpr std::uint8_t ExitId(FunctionTraceId id) noexcept {
    return static_cast<std::uint8_t>(static_cast<std::uint8_t>(id) + 1U);
}

}  // namespace zuldt
