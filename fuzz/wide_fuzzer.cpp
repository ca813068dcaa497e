// SPDX-License-Identifier: MIT
// The ten UTF-16 functions against their narrow counterparts, over the core
// double: the double widens each byte to one unit and narrows each unit to
// its low byte, so a wide call must give what the narrow call gives on the
// same characters, with the same trace records. Now and then the converter
// or a scratch allocation is made to fail.
//
// Each input also goes through the real converter's codecs, UTF-8 and three
// single-byte pages, fast paths against the plain references: the same
// status, the same count written, and every unit or byte of the target the
// same.
#include <zulcore.h>
#include <zuldt.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fast_path_check.h"
#include "fuzz_support.h"
#include "single_byte_page.h"
#include "single_byte_page_reference.h"
#include "support/failing_allocation.h"
#include "support/zulcore_double.h"
#include "utf8_codec.h"
#include "utf8_codec_reference.h"

namespace {

using namespace zuldt_fuzz;
using zulcore_double::Operation;

// Runs the narrow counterpart first, keeps its status, target bytes and trace records, and derives
// from them what the wide call must do under a chosen fault. CheckOutput serves the functions that
// write characters and CheckInput those that read them, each driven by a small description of the
// call. The double's log, its preset result and the armed allocation failure are shared state, so
// a wide call is armed just before it runs and the log is copied out before the next Reset.
// CompareCodecs is independent of this and works on the same input with the real codecs.
constexpr std::uint32_t kMaxLength = 24;

// Reduces a call log to its trace records, in order and written like "entry 7", the form in which
// the narrow run's records arrive. Conversions and log messages are dropped, because the wide call
// makes some that its counterpart does not.
std::vector<std::string> RecordsOf(const std::vector<zulcore_double::Call>& calls) {
    std::vector<std::string> records;
    for (const zulcore_double::Call& call : calls) {
        if (call.operation == Operation::TraceEntry || call.operation == Operation::TraceExit) {
            records.push_back((call.operation == Operation::TraceEntry ? "entry " : "exit ") +
                              std::to_string(call.id));
        }
    }
    return records;
}

std::size_t CountOf(const std::vector<zulcore_double::Call>& calls, Operation operation) {
    std::size_t count = 0;
    for (const zulcore_double::Call& call : calls) {
        count += call.operation == operation ? 1U : 0U;
    }
    return count;
}

// What goes wrong on purpose in one wide call.
struct Fault {
    std::uint32_t converterResult = 0;  // the conversion's result when nonzero
    int failingAllocation = 0;          // 1 the wide layer's scratch, 2 the counterpart's
};

// Four of the eight choices set no fault. A converter result and a failing allocation are never
// set together, and the checks rely on this when they pick the one expected status.
Fault FaultFor(std::uint8_t choice) {
    Fault fault;
    switch (choice % 8U) {
        case 1:
            fault.converterResult = 0x5A430002U;
            break;
        case 2:
            fault.converterResult = 0x5A430003U;
            break;
        case 3:
            fault.failingAllocation = 1;
            break;
        case 4:
            fault.failingAllocation = 2;
            break;
        default:
            break;
    }
    return fault;
}

// The double is reset first, so that its log covers the coming call alone, and the fault is set
// after that.
void Arm(const Fault& fault, Operation conversion) {
    zulcore_double::Reset();
    if (fault.converterResult != 0) {
        zulcore_double::SetResult(conversion, fault.converterResult);
    }
    if (fault.failingAllocation != 0) {
        // The helper counts from zero: failingAllocation 1 passes 0 for the first scratch and 2
        // passes 1 for the second.
        zuldt_test::FailOneScratchAllocationOnThisThread(
            static_cast<unsigned>(fault.failingAllocation - 1));
    }
}

// One output function: its narrow counterpart and how many characters that
// writes on success.
struct OutputCall {
    const char* name;
    std::vector<unsigned char> field;
    // The room in characters; the wide target gets two bytes for each.
    std::size_t maxCharacters;
    // Smaller than maxCharacters when no separator is written: a packed field of 2 bytes has room
    // for 5 characters and gives 4 at position 0.
    std::size_t characters;
    // Both pointers use the widest signature. Functions with fewer parameters come through the
    // adapters below, which drop the length or position.
    DataTransformStatus (*narrow)(char*, const unsigned char*, std::uint32_t, std::int32_t);
    DataTransformStatus (*wide)(DataTransformWideChar*, const unsigned char*, std::uint32_t,
                                std::int32_t);
    std::uint32_t length;
    std::int32_t decimalPosition;
};

// Here the counterpart runs before the scratch and the conversion, so its records are expected
// whatever fails later, and a fault shows only in the status, the target and the reports.
void CheckOutput(const OutputCall& call, const Fault& fault, unsigned char fill) {
    const ExactSource source(call.field);
    zulcore_double::Reset();
    WatchedTarget narrow(call.maxCharacters, fill);
    const DataTransformStatus narrowStatus =
        call.narrow(narrow.chars(), source.bytes(), call.length, call.decimalPosition);
    const std::vector<std::string> narrowRecords = zulcore_double::TraceRecords();

    Fault used = fault;
    if (used.failingAllocation == 2) {
        used.failingAllocation = 0;  // an output function takes one scratch only
    }
    // Armed last: the fuzzer holds the library's objects, so any allocation
    // of this program's own between the arming and the call could take the failure.
    WatchedTarget wide(2 * call.maxCharacters, fill);
    Arm(used, Operation::NarrowToWide);
    const DataTransformStatus status =
        call.wide(reinterpret_cast<DataTransformWideChar*>(wide.bytes()), source.bytes(),
                  call.length, call.decimalPosition);
    // A zero-byte scratch counts as had even when the allocator fails it.
    const bool allocationFailed = used.failingAllocation != 0 &&
                                  !zuldt_test::DisarmScratchFailureOnThisThread() &&
                                  call.characters != 0;
    // Taken before the Reset that clears the double for the next check.
    const std::vector<zulcore_double::Call> calls = zulcore_double::Calls();
    zulcore_double::Reset();

    Require(RecordsOf(calls) == narrowRecords, "a wide function makes its counterpart's records",
            call.name);
    if (narrowStatus != DT_OK) {
        Require(status == narrowStatus, "a counterpart's failure is passed on", call.name);
        // The counterpart writes straight into the front of the wide target, so after its failure
        // the first half must equal the narrow target byte for byte and the second half must still
        // be fill.
        std::vector<unsigned char> expected(wide.size(), fill);
        const std::vector<unsigned char> narrowBytes = narrow.contents();
        std::copy(narrowBytes.begin(), narrowBytes.end(), expected.begin());
        wide.RequireContents(call.name, expected);
        // A failed counterpart must end the call before the converter is reached.
        Require(CountOf(calls, Operation::NarrowToWide) == 0, "nothing is converted", call.name);
        return;
    }
    const std::string text = narrow.text(call.characters);
    std::vector<unsigned char> expected(wide.size(), fill);
    if (allocationFailed || fault.converterResult != 0) {
        // The narrow text stays, as the counterpart wrote it.
        std::copy(text.begin(), text.end(), expected.begin());
        // At most one of the two faults is set, so the expected status is never ambiguous.
        Require(status == (allocationFailed ? DT_ERR_NO_MEMORY : fault.converterResult),
                "a failed scratch or conversion is the status", call.name);
        Require(CountOf(calls, Operation::LogMessage) == (allocationFailed ? 1U : 0U),
                "a failed scratch makes one report", call.name);
    } else {
        Require(status == DT_OK, "a wide function succeeds where its counterpart does", call.name);
        for (std::size_t i = 0; i < text.size(); ++i) {
            // The cast through unsigned char prevents sign extension: F5 must become 00F5 and not
            // FFF5.
            const auto unit = static_cast<char16_t>(static_cast<unsigned char>(text[i]));
            // The expected target is a byte vector, so the unit is copied in as two bytes in the
            // machine's own order. Bytes beyond the last character keep their fill.
            std::memcpy(&expected[2 * i], &unit, 2);
        }
    }
    wide.RequireContents(call.name, expected);
}

// One input function: its counterpart, the units it reads and the
// conversion that makes the narrow copy.
struct InputCall {
    const char* name;
    std::vector<char16_t> units;  // as given, a terminator included where read
    std::string narrowCopy;       // what the double makes of them
    std::size_t targetSize;
    // The counted conversion serves inputs with a fixed number of units, the other one terminated
    // texts. It names the operation a converter fault is set on and tells whether an empty input
    // means a scratch of zero bytes.
    Operation conversion;
    DataTransformStatus (*narrow)(unsigned char*, const char*, std::uint32_t, std::int32_t);
    DataTransformStatus (*wide)(unsigned char*, const DataTransformWideChar*, std::uint32_t,
                                std::int32_t);
    std::uint32_t length;
    std::int32_t decimalPosition;
    int counterpartFill;  // what the counterpart fills its field with, -1 if it takes no scratch
};

// The order is the reverse of CheckOutput: the units are narrowed into a scratch first and the
// counterpart runs on that copy. A fault in the first step therefore means no records and an
// untouched target, while the second allocation is the counterpart's own.
void CheckInput(const InputCall& call, const Fault& fault, unsigned char fill) {
    const ExactSource narrowSource(call.narrowCopy);
    zulcore_double::Reset();
    WatchedTarget narrow(call.targetSize, fill);
    const DataTransformStatus narrowStatus =
        call.narrow(narrow.bytes(), narrowSource.chars(), call.length, call.decimalPosition);
    const std::vector<std::string> narrowRecords = zulcore_double::TraceRecords();

    std::vector<unsigned char> unitBytes(2 * call.units.size());
    // The data pointer of an empty vector may be null, which memcpy does not allow even for zero
    // bytes.
    if (!call.units.empty()) {
        std::memcpy(unitBytes.data(), call.units.data(), unitBytes.size());
    }
    // The units go into a block of exactly their size, so a read past the last unit or terminator
    // is caught.
    const ExactSource source(unitBytes);
    Fault used = fault;
    // A zero-byte scratch counts as had even when the allocator fails it.
    const bool zeroScratch =
        call.conversion == Operation::WideToNarrowCounted && call.units.empty();
    // Faults this call cannot meet are dropped, and it is then expected to behave like an
    // undisturbed one. That applies to the second scratch of a counterpart that takes none, such
    // as ASCII6ToBin2, and to the first scratch of an input with no units.
    if ((used.failingAllocation == 2 && call.counterpartFill < 0) ||
        (used.failingAllocation == 1 && zeroScratch)) {
        used.failingAllocation = 0;
    }
    WatchedTarget target(call.targetSize, fill);
    Arm(used, call.conversion);
    const DataTransformStatus status =
        call.wide(target.bytes(), reinterpret_cast<const DataTransformWideChar*>(source.bytes()),
                  call.length, call.decimalPosition);
    // Disarming does two things: it removes a failure that is still waiting, so it cannot hit a
    // later allocation, and it tells whether the failure was used, a true result meaning it was
    // not.
    const bool allocationFailed =
        used.failingAllocation != 0 && !zuldt_test::DisarmScratchFailureOnThisThread();
    const std::vector<zulcore_double::Call> calls = zulcore_double::Calls();
    zulcore_double::Reset();

    if (used.failingAllocation == 1 || fault.converterResult != 0) {
        // Nothing reaches the counterpart.
        const bool noMemory = used.failingAllocation == 1;
        // With the first failure armed, it must have been used; with a converter fault both sides
        // are false.
        Require(noMemory == allocationFailed, "the wide layer takes one scratch", call.name);
        Require(status == (noMemory ? DT_ERR_NO_MEMORY : fault.converterResult),
                "a failed scratch or conversion is the status", call.name);
        // The trace records come from the counterpart, so none may appear when it was not reached.
        Require(RecordsOf(calls).empty(), "no records when the counterpart is not called",
                call.name);
        Require(CountOf(calls, Operation::LogMessage) == (noMemory ? 1U : 0U),
                "a failed scratch makes one report", call.name);
        // The target must still be all fill, as the wide layer itself writes nothing to it before
        // the counterpart runs.
        target.RequireContents(call.name, std::vector<unsigned char>(call.targetSize, fill));
        return;
    }
    Require(RecordsOf(calls) == narrowRecords, "a wide function makes its counterpart's records",
            call.name);
    // A counterpart may return before it takes its scratch. The armed failure is then unused, and
    // the call falls through to the ordinary comparison below.
    if (used.failingAllocation == 2 && allocationFailed) {
        // The counterpart's own scratch: its fill, its two records, no report.
        Require(status == DT_ERR_NO_MEMORY && CountOf(calls, Operation::LogMessage) == 0,
                "the counterpart's failed scratch gives DT_ERR_NO_MEMORY without a report",
                call.name);
        target.RequireContents(
            call.name, std::vector<unsigned char>(
                           call.targetSize, static_cast<unsigned char>(call.counterpartFill)));
        return;
    }
    Require(status == narrowStatus, "a wide function returns its counterpart's status",
            call.name + std::string(": ") + std::to_string(status) + " against " +
                std::to_string(narrowStatus));
    target.RequireContents(call.name, narrow.contents());
}

// Each unit takes two input bytes even when the high one is dropped, so the position in the input
// does not depend on the values.
std::vector<char16_t> UnitsFrom(Input& input, std::size_t count) {
    std::vector<char16_t> units;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t low = input.Byte();
        const std::uint8_t high = input.Byte();
        // Mostly characters of the grammar, now and then any unit.
        units.push_back(static_cast<char16_t>((high & 0x80U) != 0 ? (high << 8U | low) : low));
    }
    return units;
}

// Predicts the narrow copy that the double makes. A terminated text ends at its first zero unit
// and gets one zero byte; a counted one is taken whole, zeros included.
std::string LowBytes(const std::vector<char16_t>& units, bool terminated) {
    std::string narrow;
    for (const char16_t unit : units) {
        // The whole unit is tested, not its low byte: 9200 does not end the text here, yet it puts
        // a zero byte into the copy, where the counterpart then finds its terminator.
        if (terminated && unit == 0) {
            break;
        }
        narrow += static_cast<char>(unit & 0xFFU);
    }
    if (terminated) {
        narrow += '\0';
    }
    return narrow;
}

// The adapters give functions with fewer parameters the common signature. The function is a
// template argument, so each instance is a plain function whose address fits the pointers in
// OutputCall and InputCall.
template <DataTransformStatus (*F)(char*, const unsigned char*)>
DataTransformStatus NarrowFixed(char* t, const unsigned char* s, std::uint32_t, std::int32_t) {
    return F(t, s);
}
template <DataTransformStatus (*F)(DataTransformWideChar*, const unsigned char*)>
DataTransformStatus WideFixed(DataTransformWideChar* t, const unsigned char* s, std::uint32_t,
                              std::int32_t) {
    return F(t, s);
}
template <DataTransformStatus (*F)(char*, const unsigned char*, std::uint32_t)>
DataTransformStatus NarrowCounted(char* t, const unsigned char* s, std::uint32_t l, std::int32_t) {
    return F(t, s, l);
}
template <DataTransformStatus (*F)(DataTransformWideChar*, const unsigned char*, std::uint32_t)>
DataTransformStatus WideCounted(DataTransformWideChar* t, const unsigned char* s, std::uint32_t l,
                                std::int32_t) {
    return F(t, s, l);
}
// The same for the input direction, where characters are the source and the field is the target.
template <DataTransformStatus (*F)(unsigned char*, const char*)>
DataTransformStatus NarrowFixedIn(unsigned char* t, const char* s, std::uint32_t, std::int32_t) {
    return F(t, s);
}
template <DataTransformStatus (*F)(unsigned char*, const DataTransformWideChar*)>
DataTransformStatus WideFixedIn(unsigned char* t, const DataTransformWideChar* s, std::uint32_t,
                                std::int32_t) {
    return F(t, s);
}
// The hex pair is the one input that takes a length but no position, so two plain functions do in
// place of templates.
DataTransformStatus NarrowHexIn(unsigned char* t, const char* s, std::uint32_t l, std::int32_t) {
    return zulDT_ASCIIToHex(t, s, l);
}
DataTransformStatus WideHexIn(unsigned char* t, const DataTransformWideChar* s, std::uint32_t l,
                              std::int32_t) {
    return zulDT_WideToHex(t, s, l);
}

// A packed field of n bytes has 2n - 1 digits, and a separator is written for positions 1 to 2n -
// 1. The length must be at least 1, as the unsigned bound wraps for 0; the entry point ensures
// that.
bool PackedHasSeparator(std::uint32_t length, std::int32_t dp) {
    return dp >= 1 && static_cast<std::uint32_t>(dp) <= 2 * length - 1;
}
// A zoned field has one digit in each byte, so the positions with a separator end at the length
// itself.
bool ZonedHasSeparator(std::uint32_t length, std::int32_t dp) {
    return dp >= 1 && static_cast<std::uint32_t>(dp) <= length;
}

// One codec's two paths on the same text into targets of the same capacity.
// The status and the count written are folded into the compared status.
template <typename Unit, typename Out, typename Convert>
void CompareCodecPaths(const char* routine, const std::vector<Unit>& text, std::size_t capacity,
                       Convert&& convert) {
    // The text is copied as raw bytes so that it can sit in a block of its exact size, where a
    // fast path that loads past the end is caught.
    const std::vector<unsigned char> bytes(
        reinterpret_cast<const unsigned char*>(text.data()),
        reinterpret_cast<const unsigned char*>(text.data()) + text.size() * sizeof(Unit));
    const ExactSource source(bytes);
    RequireFastPathMatchesReference(
        routine, capacity * sizeof(Out), 0xA5, [&](unsigned char* target, bool fast) {
            std::size_t written = 0;
            const std::uint32_t status =
                convert(reinterpret_cast<const Unit*>(source.bytes()), text.size(),
                        reinterpret_cast<Out*>(target), capacity, &written, fast);
            // On success the plain status would be the same for both paths and hide a differing
            // count. With the top bit set, 3 written units give 80000003, which also keeps a small
            // count apart from a small status.
            return status == ZULCORE_OK ? static_cast<DataTransformStatus>(written) | 0x80000000U
                                        : status;
        });
}

// The three pages are filled once by LLVMFuzzerInitialize, before the first input, and are only
// passed to the codecs afterwards.
zulcore::SingleBytePage g_latin1;
zulcore::SingleBytePage g_cp1252;  // 80 to 9F partly unmapped
zulcore::SingleBytePage g_ibm037;  // EBCDIC: ASCII is not itself, no runs

void CompareCodecs(const std::uint8_t* data, std::size_t size) {
    // The first two bytes steer the choices below and are read without a further check; the texts
    // start at index 2.
    if (size < 2) {
        return;
    }
    // Mostly ASCII when the first byte says so: runs of every length and the
    // ways out of them are met far more often than in random bytes.
    const bool mostlyAscii = (data[0] & 1U) != 0;
    std::vector<unsigned char> narrow;
    std::vector<char16_t> wide;
    for (std::size_t i = 2; i < size; ++i) {
        // In the mostly ASCII case the bytes at indexes 7, 14 and so on stay as they are. They may
        // be ASCII too, so a run can be longer than six.
        const bool keepHighBit = !mostlyAscii || i % 7 == 0;
        narrow.push_back(keepHighBit ? data[i] : static_cast<unsigned char>(data[i] & 0x7FU));
    }
    // The same bytes are read again as units, low byte first; an odd byte at the end is left out.
    for (std::size_t i = 2; i + 1 < size; i += 2) {
        const auto unit = static_cast<char16_t>(data[i] | data[i + 1] << 8U);
        // Units from 8000 up are kept, surrogates among them, while 1241 is cut down to 0041.
        const bool keepUnit = !mostlyAscii || (unit & 0x8000U) != 0;
        wide.push_back(keepUnit ? unit : static_cast<char16_t>(unit & 0x7FU));
    }
    // From no room to more than any text needs.
    const std::size_t narrowRoom =
        data[1] % 4U == 0 ? narrow.size() : data[1] % (narrow.size() + 2);
    // A unit takes at most three bytes in UTF-8; a surrogate pair takes four for its two units.
    const std::size_t wideRoom =
        data[1] % 4U == 0 ? 3 * wide.size() : data[1] % (3 * wide.size() + 2);

    CompareCodecPaths<unsigned char, char16_t>(
        "utf8::ToUtf16", narrow, narrowRoom,
        [](const unsigned char* s, std::size_t n, char16_t* t, std::size_t c, std::size_t* w,
           bool fast) {
            return fast ? zulcore::utf8::ToUtf16(s, n, t, c, w)
                        : zulcore::utf8::ToUtf16Reference(s, n, t, c, w);
        });
    CompareCodecPaths<char16_t, unsigned char>(
        "utf8::FromUtf16", wide, wideRoom,
        [](const char16_t* s, std::size_t n, unsigned char* t, std::size_t c, std::size_t* w,
           bool fast) {
            return fast ? zulcore::utf8::FromUtf16(s, n, t, c, w)
                        : zulcore::utf8::FromUtf16Reference(s, n, t, c, w);
        });
    // The same texts and rooms are used for all three pages, so one input meets full, partly
    // unmapped and non-ASCII tables.
    for (const zulcore::SingleBytePage* page : {&g_latin1, &g_cp1252, &g_ibm037}) {
        CompareCodecPaths<unsigned char, char16_t>(
            "SingleByteToUtf16", narrow, narrowRoom,
            [page](const unsigned char* s, std::size_t n, char16_t* t, std::size_t c,
                   std::size_t* w, bool fast) {
                return fast ? zulcore::SingleByteToUtf16(*page, s, n, t, c, w)
                            : zulcore::SingleByteToUtf16Reference(*page, s, n, t, c, w);
            });
        CompareCodecPaths<char16_t, unsigned char>(
            "SingleByteFromUtf16", wide, wideRoom,
            [page](const char16_t* s, std::size_t n, unsigned char* t, std::size_t c,
                   std::size_t* w, bool fast) {
                return fast ? zulcore::SingleByteFromUtf16(*page, s, n, t, c, w)
                            : zulcore::SingleByteFromUtf16Reference(*page, s, n, t, c, w);
            });
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    zulcore_double::Reset();
    LoadModule();
    Require(zulcore::BuildSingleBytePage("ISO-8859-1", g_latin1) == ZULCORE_OK &&
                zulcore::BuildSingleBytePage("CP1252", g_cp1252) == ZULCORE_OK &&
                zulcore::BuildSingleBytePage("IBM037", g_ibm037) == ZULCORE_OK,
            "the single-byte pages can be built");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The codecs get the whole input, and the wide call then reads the same bytes again from the
    // start with other meanings, so one input exercises both.
    CompareCodecs(data, size);
    Input input(data, size);
    const std::uint8_t choice = input.Byte();
    const Fault fault = FaultFor(input.Byte());
    const unsigned char fill = input.Byte();
    // Set once for both calls, so that the narrow and the wide function work with the same
    // separator.
    UseSeparator(SeparatorFor(input.Byte()));
    // The length is 1 to 24; the hex cases subtract 1 to reach 0 as well.
    const std::uint32_t length = 1 + input.Byte() % kMaxLength;
    // The range is -2 to 2 * length + 1. For length 2 that is -2 to 5, which passes the 3 digits
    // of a packed field on both sides.
    const std::int32_t dp = static_cast<std::int32_t>(input.Byte() % (2 * length + 4)) - 2;

    switch (choice % 10U) {
        case 0:
            CheckOutput({"Bin2ToWide6", input.Take(2), 6, 6, NarrowFixed<zulDT_Bin2ToASCII6>,
                         WideFixed<zulDT_Bin2ToWide6>, 0, 0},
                        fault, fill);
            break;
        case 1:
            CheckOutput({"Bin4ToWide11", input.Take(4), 11, 11, NarrowFixed<zulDT_Bin4ToASCII11>,
                         WideFixed<zulDT_Bin4ToWide11>, 0, 0},
                        fault, fill);
            break;
        case 2: {
            const std::uint32_t bytes = length - 1;  // 0 too
            CheckOutput(
                {"HexToWide", input.Take(bytes), 2 * std::size_t{bytes}, 2 * std::size_t{bytes},
                 NarrowCounted<zulDT_HexToASCII>, WideCounted<zulDT_HexToWide>, bytes, 0},
                fault, fill);
            break;
        }
        case 3: {
            std::vector<unsigned char> field = input.Take(length);
            // The loop stops before the last byte, whose digit may still be above 9. Refused
            // fields thus keep reaching the failure branch of CheckOutput.
            for (std::size_t k = 0; k + 1 < field.size(); ++k) {
                field[k] = static_cast<unsigned char>((field[k] >> 4U) % 10U << 4U |
                                                      (field[k] & 0xFU) % 10U);
            }
            CheckOutput({"PackedToWide", field, 2 * std::size_t{length} + 1,
                         2 * std::size_t{length} + (PackedHasSeparator(length, dp) ? 1U : 0U),
                         zulDT_PackedToASCII, zulDT_PackedToWide, length, dp},
                        fault, fill);
            break;
        }
        case 4: {
            std::vector<unsigned char> field = input.Take(length);
            // All bytes but the last become F0 to F9. The last one, where a zoned field carries
            // its sign, stays raw, so odd signs and refusals occur too.
            for (std::size_t k = 0; k + 1 < field.size(); ++k) {
                field[k] = static_cast<unsigned char>(0xF0U | (field[k] & 0xFU) % 10U);
            }
            // The remainder keeps the sign of dp, and the divisor is at least 3, so -2 and -1
            // survive. The result runs up to length + 1, one past the last position with a
            // separator: for length 2, dp 5 becomes 1.
            const std::int32_t zonedDp = dp % static_cast<std::int32_t>(length + 2);
            // The room is the sign, one character for each byte and a separator; without a
            // separator one character less is written.
            CheckOutput({"ZonedToWide", field, std::size_t{length} + 2,
                         std::size_t{length} + (ZonedHasSeparator(length, zonedDp) ? 2U : 1U),
                         zulDT_ZonedToASCII, zulDT_ZonedToWide, length, zonedDp},
                        fault, fill);
            break;
        }
        case 5: {
            // Exactly six units and no terminator, so the copy is made without looking for one.
            const std::vector<char16_t> units = UnitsFrom(input, 6);
            CheckInput(
                {"Wide6ToBin2", units, LowBytes(units, false), 2, Operation::WideToNarrowCounted,
                 NarrowFixedIn<zulDT_ASCII6ToBin2>, WideFixedIn<zulDT_Wide6ToBin2>, 0, 0, -1},
                fault, fill);
            break;
        }
        case 6: {
            const std::vector<char16_t> units = UnitsFrom(input, 11);
            CheckInput(
                {"Wide11ToBin4", units, LowBytes(units, false), 4, Operation::WideToNarrowCounted,
                 NarrowFixedIn<zulDT_ASCII11ToBin4>, WideFixedIn<zulDT_Wide11ToBin4>, 0, 0, -1},
                fault, fill);
            break;
        }
        case 7: {
            // Length 0 gives no units and a scratch of zero bytes, the case in which CheckInput
            // drops the first allocation fault.
            const std::uint32_t bytes = length - 1;
            const std::vector<char16_t> units = UnitsFrom(input, 2 * std::size_t{bytes});
            CheckInput({"WideToHex", units, LowBytes(units, false), bytes,
                        Operation::WideToNarrowCounted, NarrowHexIn, WideHexIn, bytes, 0, -1},
                       fault, fill);
            break;
        }
        default: {
            std::vector<char16_t> units = UnitsFrom(input, input.Byte() % 48U);
            // A terminator is always present, so the conversion has an end inside the block; a
            // zero unit among the earlier ones ends the text sooner.
            units.push_back(0);
            // Only 8 and 9 arrive here, packed and zoned. The last member of the description is
            // the byte their field is filled with when the counterpart's scratch fails, 00 for
            // packed and F0 for zoned.
            const bool packed = choice % 10U == 8;
            CheckInput(
                {packed ? "WideToPacked" : "WideToZoned", units, LowBytes(units, true), length,
                 Operation::WideToNarrow, packed ? zulDT_ASCIIToPacked : zulDT_ASCIIToZoned,
                 packed ? zulDT_WideToPacked : zulDT_WideToZoned, length, dp, packed ? 0x00 : 0xF0},
                fault, fill);
            break;
        }
    }
    return 0;
}
