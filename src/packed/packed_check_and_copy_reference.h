// SPDX-License-Identifier: MIT
// The plain path of the packed field check, which the fast one must match.
// Only the tests and fuzzers link it.
#pragma once

#include <cstdint>

namespace zuldt {

// CheckAndCopyPacked one byte at a time, copying each good byte as it goes.
std::uint32_t CheckAndCopyPackedReference(unsigned char* target, const unsigned char* source,
                                          std::uint32_t length) noexcept;

}  // namespace zuldt
