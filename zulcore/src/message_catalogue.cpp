// SPDX-License-Identifier: MIT
#include "message_catalogue.h"

namespace {

constexpr CoreMessageEntry kEntries[] = {
    {8, "scratch memory could not be allocated"},
};

}  // namespace

extern "C" {
const CoreMessageCatalogue CoreLogReference = {kEntries, sizeof kEntries / sizeof kEntries[0]};
}

namespace zulcore {

const char* MessageText(const void* reference, std::uint32_t number) noexcept {
    // Anything else a caller passes is not read at all: it may not be a
    // catalogue.
    if (reference != &CoreLogReference) {
        return nullptr;
    }
    for (std::size_t i = 0; i < CoreLogReference.count; ++i) {
        if (CoreLogReference.entries[i].number == number) {
            return CoreLogReference.entries[i].text;
        }
    }
    return nullptr;
}

}  // namespace zulcore
