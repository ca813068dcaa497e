// SPDX-License-Identifier: MIT
// The fast paths of the library against the plain reference path kept beside
// each: the same status and every byte of the target the same, the sentinels
// around it untouched by either.
#pragma once

#include <cstddef>
#include <string>

#include <zuldt.h>

#include "fuzz_support.h"

namespace zuldt_fuzz {

// `run(target, fast)` runs the fast path when `fast` holds, else the
// reference path, into a target of `size` bytes.
template <typename Run>
void RequireFastPathMatchesReference(const char* routine, std::size_t size, unsigned char fill,
                                     Run&& run) {
    WatchedTarget fast(size, fill);
    WatchedTarget reference(size, fill);
    const DataTransformStatus fastStatus = run(fast.bytes(), true);
    const DataTransformStatus referenceStatus = run(reference.bytes(), false);
    fast.RequireSentinels(routine);
    reference.RequireSentinels(routine);
    Require(fastStatus == referenceStatus && fast.contents() == reference.contents(),
            "the fast path gives what the reference path gives",
            std::string(routine) + ": " + std::to_string(fastStatus) + " " + Hex(fast.contents()) +
                " against " + std::to_string(referenceStatus) + " " + Hex(reference.contents()));
}

}  // namespace zuldt_fuzz
