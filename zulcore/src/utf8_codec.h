// SPDX-License-Identifier: MIT
// UTF-8 to and from UTF-16. Strict: overlong forms, surrogates encoded in
// UTF-8, code points above U+10FFFF, truncated sequences and unpaired
// surrogates are all ZULCORE_ERR_UNMAPPABLE.
//
// Runs of ASCII are taken a block at a time (ascii_run.h). A plain codec
// written independently of this one (utf8_codec_reference.h) must agree
// with it on every input, status and output alike; the tests and the wide
// fuzzer compare them. The file depends on nothing but the public header and
// the header-only runs, so that a test or fuzzer can compile it in directly.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zulcore {
namespace utf8 {

// Writes at most targetUnits units and at most sourceBytes bytes are read.
// *written is the number of units written on success; on failure what stands
// in target is unspecified.
std::uint32_t ToUtf16(const unsigned char* source, std::size_t sourceBytes, char16_t* target,
                      std::size_t targetUnits, std::size_t* written) noexcept;

std::uint32_t FromUtf16(const char16_t* source, std::size_t sourceUnits, unsigned char* target,
                        std::size_t targetBytes, std::size_t* written) noexcept;

}  // namespace utf8
}  // namespace zulcore
