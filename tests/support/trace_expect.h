// SPDX-License-Identifier: MIT
// Checks on the trace records that the zulcore double saw.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/zulcore_double.h"

namespace zuldt_test {

// The handle the double gives the library when it registers at load.
inline constexpr std::uintptr_t kDoubleTraceHandle = 0x7A71;

// Exactly one entry record `entryId` and one exit record `entryId` + 1, in
// that order, under the library's handle, with an empty text and 0, and no
// other call of the core.
inline void ExpectOnlyTraceRecords(std::uint8_t entryId) {
    const std::vector<zulcore_double::Call> calls = zulcore_double::Calls();
    ASSERT_EQ(calls.size(), 2U);
    EXPECT_EQ(calls[0].operation, zulcore_double::Operation::TraceEntry);
    EXPECT_EQ(calls[0].id, entryId);
    EXPECT_EQ(calls[1].operation, zulcore_double::Operation::TraceExit);
    EXPECT_EQ(calls[1].id, entryId + 1);
    for (const zulcore_double::Call& call : calls) {
        EXPECT_EQ(call.traceHandle, kDoubleTraceHandle);
        EXPECT_EQ(call.text, "");
        EXPECT_EQ(call.value, 0U);
    }
}

}  // namespace zuldt_test
