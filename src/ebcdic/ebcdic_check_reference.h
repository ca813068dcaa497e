// SPDX-License-Identifier: MIT
// The plain path of the EBCDIC check, which the fast one must match in
// status and in every byte written. Only the tests and fuzzers link it.
#pragma once

#include <cstdint>

#include <zuldt.h>

namespace zuldt {

// CheckAndCopyEbcdic one byte at a time.
DataTransformStatus CheckAndCopyEbcdicReference(unsigned char* target, const unsigned char* source,
                                                std::uint32_t length) noexcept;

}  // namespace zuldt
