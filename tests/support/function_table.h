// SPDX-License-Identifier: MIT
// The 29 exported functions as the tests see them, in one table: how to
// call each with good arguments and what that call gives, the trace records
// it leaves, what a null pointer gives, and the scratch allocations it
// makes. The call-frame, null-pointer, allocation, heap-use and concurrency
// tests run over this table; a test compares its names with the library's
// export list, so a function added there and not here fails at once.
#pragma once

#include <zuldt.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "support/zulcore_double.h"

namespace zuldt_test {

// Whose code does the work: a narrow function alone, or a UTF-16 function
// around its narrow counterpart (writing UTF-16 text, or reading it).
enum class Kind { Narrow, WideOutput, WideInput };

// What the source holds, which fixes how much of it is read.
enum class SourceForm {
    Bin2,         // a 2-byte big-endian integer
    Bin4,         // a 4-byte big-endian integer
    Bytes,        // `length` bytes of any value
    Packed,       // a `length`-byte packed field, host or PC sign
    Zoned,        // a `length`-byte zoned field, host or PC zones
    Text6,        // 6 characters
    Text11,       // 11 characters
    HexText,      // 2 x `length` hex digits
    DecimalText,  // signed decimal text up to its terminator
};

// How the target's contents read: host bytes in hex ("12 34 5D"), narrow
// text, or UTF-16 text written as its ASCII characters.
enum class TargetForm { Field, Text, WideText };

// Whose scratch an allocation is: the UTF-16 layer's copy (its failure is
// reported) or the narrow counterpart's own (not reported).
enum class ScratchOwner { Wide, Counterpart };

struct ScratchUse {
    ScratchOwner owner;
    std::size_t bytes;
};

// What a call with a null pointer gives. Every function answers
// DT_ERR_NULL_POINTER; a UTF-16 input function with a good source converts
// it, in its own scratch, before its counterpart finds a null target.
struct WhenNull {
    DataTransformStatus status;
    bool convertsTheSource;
};

struct NullPointers {
    WhenNull target;
    WhenNull source;
    WhenNull both;
};

// The bytes a call writes to its target, perLength x `length` + fixed, for
// any decimal position within the contract.
struct TargetSize {
    std::size_t perLength;
    std::size_t fixed;
};

// Every function is called through this one signature; a function ignores
// the parameters it does not take.
using Invoke = DataTransformStatus (*)(void* target, const void* source, std::uint32_t length,
                                       std::int32_t decimalPosition);

// Good arguments and what they give, under the comma separator that the
// programs comparing these results run with (LC_ALL=de_DE.UTF-8).
struct GoodCall {
    std::string source;  // hex bytes for fields, the characters for texts
    std::uint32_t length;
    std::int32_t decimalPosition;
    std::string result;  // the target afterwards, in the row's TargetForm
};

struct ExportedFunction {
    const char* name;  // the exported name without "zulDT_"
    Kind kind;
    // The records a call leaves are those of the narrow function that runs:
    // entry `entryId`, exit `entryId` + 1.
    std::uint8_t entryId;
    SourceForm source;
    bool takesDecimalPosition;
    TargetForm target;
    TargetSize targetSize;
    Invoke call;
    GoodCall good;
    // The allocations of the good call, in order. Their number does not
    // depend on the arguments of a call that passes the null test.
    std::vector<ScratchUse> scratch;
    NullPointers nulls;
    // The fill a text-to-field counterpart has written when its own scratch
    // fails (00 packed, F0 zoned); -1 where it has none.
    int counterpartFill;
};

const std::vector<ExportedFunction>& ExportedFunctions();

std::size_t TargetBytes(const ExportedFunction& function, std::uint32_t length);

// Whether the function takes a `length` parameter.
bool TakesLength(const ExportedFunction& function);

// The bytes to pass as `source` for `text` in the row's source form: the
// field's bytes, or the characters (as UTF-16 units for an input function),
// with a terminator for decimal text.
std::vector<unsigned char> SourceBytes(const ExportedFunction& function, const std::string& text);

// UTF-16 units as the bytes of a source, with a terminating NUL unit when
// asked for.
std::vector<unsigned char> WideSourceBytes(const std::u16string& units, bool terminated);

// The target's first `size` bytes in the row's target form, to compare with
// GoodCall::result.
std::string ReadTarget(const ExportedFunction& function, const unsigned char* target,
                       std::size_t size);

// The core conversion a UTF-16 function makes; not for narrow rows.
zulcore_double::Operation ConversionOf(const ExportedFunction& function);

// The null-pointer cases of every function: target, source, and both null.
struct NullCase {
    const ExportedFunction* function;
    bool nullTarget;
    bool nullSource;
    WhenNull expected;
    std::string name;
};
std::vector<NullCase> NullPointerCases();

// The arguments beside the null pointers that a null case is tried with:
// the good call's, and the edges a function could be tempted to look at
// before its null test (a length of 0, a decimal position of 0, below 0 or
// past every digit, an empty decimal text, a text with a bad character).
struct NullCallArguments {
    std::string source;  // as GoodCall::source
    std::uint32_t length;
    std::int32_t decimalPosition;
};
std::vector<NullCallArguments> NullCallArgumentsOf(const ExportedFunction& function);

// The allocation-failure cases: each scratch allocation of each function
// that takes any, the first, the second...
struct AllocationFailureCase {
    const ExportedFunction* function;
    std::size_t failingAllocation;  // 0-based, in the order of `scratch`
    std::string name;
};
std::vector<AllocationFailureCase> AllocationFailureCases();

// Names for GoogleTest's parameter listings.
inline void PrintTo(const ExportedFunction& function, std::ostream* out) { *out << function.name; }
inline void PrintTo(const NullCase& c, std::ostream* out) { *out << c.name; }
inline void PrintTo(const AllocationFailureCase& c, std::ostream* out) { *out << c.name; }

}  // namespace zuldt_test
