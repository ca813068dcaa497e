// SPDX-License-Identifier: MIT
// The texts of the message numbers zulcore reports know.
#pragma once

#include <zulcore.h>

#include <cstddef>
#include <cstdint>

struct CoreMessageEntry {
    std::uint32_t number;
    const char* text;
};

struct CoreMessageCatalogue {
    const CoreMessageEntry* entries;
    std::size_t count;
};

namespace zulcore {

// The text of message `number` in the catalogue at `reference`, or null when
// the reference is not a catalogue of ours or does not know the number.
const char* MessageText(const void* reference, std::uint32_t number) noexcept;

}  // namespace zulcore
