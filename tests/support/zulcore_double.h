// SPDX-License-Identifier: MIT
// A stand-in for zulcore with the same C interface. Linked into a test
// program ahead of libzuldt, it takes the core's place in the dynamic symbol
// table: every call is recorded, and its results can be set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// On Windows the double is a DLL whose exports a module-definition file
// lists; these controls are exported beside them.
#if defined(_WIN32) && defined(ZULCORE_DOUBLE_BUILDING)
#define ZULCORE_DOUBLE_API __declspec(dllexport)
#else
#define ZULCORE_DOUBLE_API
#endif

namespace zulcore_double {

enum class Operation {
    TraceRegister,
    TraceUnregister,
    TraceEntry,
    TraceExit,
    LogMessage,
    ConverterCreate,
    NarrowToWide,
    WideToNarrowCounted,
    WideToNarrow,
};

// One call as it arrived. Fields an operation does not have stay 0 or empty.
struct Call {
    Operation operation{};
    std::uintptr_t traceHandle = 0;     // trace operations
    std::uint32_t converterHandle = 0;  // conversions
    std::uint8_t id = 0;                // trace records
    std::string text;                   // trace records; product/component for register
    std::uint32_t value = 0;            // trace records; the options of ConverterCreate
    std::uint32_t sourceLength = 0;     // conversions: bytes or units (0 for WideToNarrow)
    std::uint32_t capacity = 0;         // conversions: units or bytes of the destination
    std::uint32_t stateAtEntry = 0;     // NarrowToWide: the word behind `state`
    const void* reserved = nullptr;     // conversions
    std::string narrow;                 // conversions: the narrow side, as read or written
    // LogMessage: the eleven arguments, the descriptor read while it lives.
    std::uint32_t severity = 0;
    std::string componentName;
    std::int32_t componentMajor = 0;
    std::int32_t componentMinor = 0;
    const void* reference = nullptr;
    std::uint32_t message = 0;
    std::uint32_t insertCount = 0;
    std::uintptr_t inserts[5] = {};
    std::uint32_t flags = 0;
};

// Forgets every call and every result set; the handles go back to their
// defaults (trace 0x7A71, converter 7).
ZULCORE_DOUBLE_API void Reset();

// The calls since the last Reset, in the order they arrived.
ZULCORE_DOUBLE_API std::vector<Call> Calls();

// Only the trace records, as "entry 34", "exit 35", ...
ZULCORE_DOUBLE_API std::vector<std::string> TraceRecords();

// What the next calls of `operation` return. A conversion that returns
// nonzero writes nothing.
ZULCORE_DOUBLE_API void SetResult(Operation operation, std::uint32_t result);

// What TraceRegister and ConverterCreate write into the caller's handle.
ZULCORE_DOUBLE_API void SetHandlesToGive(std::uintptr_t traceHandle, std::uint32_t converterHandle);

// LogMessage holds each report for this long, so that overlapping reports
// would show.
ZULCORE_DOUBLE_API void SetReportDelayMicroseconds(unsigned microseconds);

// The most reports that were ever inside LogMessage at one time.
ZULCORE_DOUBLE_API unsigned MaxConcurrentReports();

// The address the double exports as CoreLogReference.
ZULCORE_DOUBLE_API const void* LogReferenceAddress();

}  // namespace zulcore_double
