// SPDX-License-Identifier: MIT
#include "support/function_table.h"

#include <cstdint>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/wide_text.h"

namespace zuldt_test {

namespace {

// Each exported function behind the one signature of the table.
template <typename Target, typename Source>
DataTransformStatus Forward(DataTransformStatus (*function)(Target*, const Source*), void* target,
                            const void* source, std::uint32_t /*length*/,
                            std::int32_t /*decimalPosition*/) {
    // Target and Source are deduced from the function pointer, so the untyped pointers regain
    // exactly the types this function declares. Length and decimal position are dropped because it
    // has no parameter for them.
    return function(static_cast<Target*>(target), static_cast<const Source*>(source));
}

// The number of parameters in the pointer's type picks the overload; for a function with a length
// but no decimal position just this one can be deduced.
template <typename Target, typename Source>
DataTransformStatus Forward(DataTransformStatus (*function)(Target*, const Source*, std::uint32_t),
                            void* target, const void* source, std::uint32_t length,
                            std::int32_t /*decimalPosition*/) {
    return function(static_cast<Target*>(target), static_cast<const Source*>(source), length);
}

template <typename Target, typename Source>
DataTransformStatus Forward(DataTransformStatus (*function)(Target*, const Source*, std::uint32_t,
                                                            std::int32_t),
                            void* target, const void* source, std::uint32_t length,
                            std::int32_t decimalPosition) {
    // Both numbers go on unchanged, so a test can pass a length of 0 or a negative decimal
    // position and see the function's own answer.
    return function(static_cast<Target*>(target), static_cast<const Source*>(source), length,
                    decimalPosition);
}

// The exported function is a template argument, so each instance is an ordinary function with the
// table's signature whose address a row can hold, with nothing to capture.
template <auto function>
DataTransformStatus Through(void* target, const void* source, std::uint32_t length,
                            std::int32_t decimalPosition) {
    return Forward(function, target, source, length, decimalPosition);
}

// For functions that look at their pointers before any other work, whichever of the two is null.
constexpr NullPointers kNullsAreRefusedAtOnce = {
    {DT_ERR_NULL_POINTER, false}, {DT_ERR_NULL_POINTER, false}, {DT_ERR_NULL_POINTER, false}};
// For UTF-16 input: the source is turned into narrow text before the counterpart sees the target,
// so a null target is refused only after that conversion. A null source leaves nothing to convert.
constexpr NullPointers kNullTargetAfterTheConversion = {
    {DT_ERR_NULL_POINTER, true}, {DT_ERR_NULL_POINTER, false}, {DT_ERR_NULL_POINTER, false}};

// Outside 0 to 255, so it cannot be mistaken for a real fill byte, 0x00 included, which the packed
// rows use.
constexpr int kNoFill = -1;

// Builds the rows that the case lists below are derived from, so a new function needs a row here
// and gets its null pointer and allocation cases from it. The initialisers go by position, so the
// order within a row must follow the struct.
std::vector<ExportedFunction> MakeTable() {
    const auto bin2 = SourceForm::Bin2;
    const auto bin4 = SourceForm::Bin4;
    const auto bytes = SourceForm::Bytes;
    const auto packed = SourceForm::Packed;
    const auto zoned = SourceForm::Zoned;
    // These short names only keep the rows narrow enough to compare by column.
    const auto text6 = SourceForm::Text6;
    const auto text11 = SourceForm::Text11;
    const auto hexText = SourceForm::HexText;
    const auto decimalText = SourceForm::DecimalText;
    const auto narrow = Kind::Narrow;
    const auto output = Kind::WideOutput;
    const auto input = Kind::WideInput;
    const auto field = TargetForm::Field;
    const auto text = TargetForm::Text;
    // A UTF-16 output row has twice the target size of its narrow counterpart: PackedToASCII with
    // {2, 1} gives 7 bytes at length 3, PackedToWide with {4, 2} gives 14, and both hold
    // "-123,45".
    const auto wide = TargetForm::WideText;
    // A scratch list follows the order in which the call asks for memory, as
    // AllocationFailureCases fails the entries by index. For WideToPacked these are 2 x 7 + 1 = 15
    // bytes for the narrow copy, then 2 x 4 + 2 = 10 in the counterpart.
    const ScratchOwner wides = ScratchOwner::Wide;
    const ScratchOwner counterparts = ScratchOwner::Counterpart;
    const NullPointers refusedFirst = kNullsAreRefusedAtOnce;
    // A UTF-16 row carries the same trace entry identifier as its narrow counterpart, 20 for both
    // WideToPacked and ASCIIToPacked.
    const NullPointers targetAfterCopy = kNullTargetAfterTheConversion;
    // clang-format off
    // Name, kind, trace entry identifier, source, whether it takes a decimal
    // position, target, target size, how to call it; then a good call
    // (source, length, decimal position, result), its scratch, what null
    // pointers give, and the fill its counterpart leaves when its own
    // scratch fails.
    return {
        // Binary integers.
        {"Bin2ToBin2", narrow, 34, bin2, false, field, {0, 2},
         Through<zulDT_Bin2ToBin2>, {"12 34", 0, 0, "34 12"},
         {}, refusedFirst, kNoFill},
        {"Bin4ToBin4", narrow, 36, bin4, false, field, {0, 4},
         Through<zulDT_Bin4ToBin4>, {"12 34 56 78", 0, 0, "78 56 34 12"},
         {}, refusedFirst, kNoFill},
        {"Bin2ToASCII6", narrow, 0, bin2, false, text, {0, 6},
         Through<zulDT_Bin2ToASCII6>, {"FF FE", 0, 0, "-00002"},
         {}, refusedFirst, kNoFill},
        {"Bin4ToASCII11", narrow, 2, bin4, false, text, {0, 11},
         Through<zulDT_Bin4ToASCII11>, {"80 00 00 00", 0, 0, "-2147483648"},
         {}, refusedFirst, kNoFill},
        {"ASCII6ToBin2", narrow, 4, text6, false, field, {0, 2},
         Through<zulDT_ASCII6ToBin2>, {"-00012", 0, 0, "FF F4"},
         {}, refusedFirst, kNoFill},
        {"ASCII11ToBin4", narrow, 6, text11, false, field, {0, 4},
         Through<zulDT_ASCII11ToBin4>, {"00000000012", 0, 0, "00 00 00 0C"},
         {}, refusedFirst, kNoFill},
        // Hex text and EBCDIC.
        {"HexToASCII", narrow, 8, bytes, false, text, {2, 0},
         Through<zulDT_HexToASCII>, {"12 AB", 2, 0, "12AB"},
         {}, refusedFirst, kNoFill},
        {"ASCIIToHex", narrow, 10, hexText, false, field, {1, 0},
         Through<zulDT_ASCIIToHex>, {"0a1B", 2, 0, "0A 1B"},
         {}, refusedFirst, kNoFill},
        {"EBCDICToEBCDIC", narrow, 32, bytes, false, field, {1, 0},
         Through<zulDT_EBCDICToEBCDIC>, {"C1 C2 40", 3, 0, "C1 C2 40"},
         {}, refusedFirst, kNoFill},
        // Packed decimal.
        {"PackedToPacked", narrow, 12, packed, false, field, {1, 0},
         Through<zulDT_PackedToPacked>, {"12 34 5D", 3, 0, "12 34 5D"},
         {}, refusedFirst, kNoFill},
        {"ASCIIPackedToPacked", narrow, 14, packed, false, field, {1, 0},
         Through<zulDT_ASCIIPackedToPacked>, {"12 34 5B", 3, 0, "12 34 5B"},
         {}, refusedFirst, kNoFill},
        {"PackedToASCIIPacked", narrow, 16, packed, false, field, {1, 0},
         Through<zulDT_PackedToASCIIPacked>, {"12 34 5D", 3, 0, "12 34 5B"},
         {}, refusedFirst, kNoFill},
        {"PackedToASCII", narrow, 18, packed, true, text, {2, 1},
         Through<zulDT_PackedToASCII>, {"12 34 5D", 3, 2, "-123,45"},
         {}, refusedFirst, kNoFill},
        // The scratch holds the longest normalised text with its NUL:
        // 2 x length + 2 bytes.
        {"ASCIIToPacked", narrow, 20, decimalText, true, field, {1, 0},
         Through<zulDT_ASCIIToPacked>, {"-123,45", 4, 2, "00 12 34 5D"},
         {{counterparts, 10}}, refusedFirst, 0x00},
        // Zoned decimal.
        {"ZonedToZoned", narrow, 22, zoned, false, field, {1, 0},
         Through<zulDT_ZonedToZoned>, {"F1 F2 D3", 3, 0, "F1 F2 D3"},
         {}, refusedFirst, kNoFill},
        {"ZonedToASCIIZoned", narrow, 24, zoned, false, field, {1, 0},
         Through<zulDT_ZonedToASCIIZoned>, {"F1 F2 D3", 3, 0, "31 32 B3"},
         {}, refusedFirst, kNoFill},
        {"ASCIIZonedToZoned", narrow, 26, zoned, false, field, {1, 0},
         Through<zulDT_ASCIIZonedToZoned>, {"31 32 B3", 3, 0, "F1 F2 B3"},
         {}, refusedFirst, kNoFill},
        {"ZonedToASCII", narrow, 28, zoned, true, text, {1, 2},
         Through<zulDT_ZonedToASCII>, {"F1 F2 D3", 3, 1, "-12,3"},
         {}, refusedFirst, kNoFill},
        // The digit limit is length + 1; the separator form needs two bytes
        // more than that, with the NUL.
        {"ASCIIToZoned", narrow, 30, decimalText, true, field, {1, 0},
         Through<zulDT_ASCIIToZoned>, {"-123,45", 6, 2, "F0 F1 F2 F3 F4 D5"},
         {{counterparts, 9}}, refusedFirst, 0xF0},
        // UTF-16 output: the counterpart writes into the target, and one
        // scratch holds the copy of its narrow text that the converter reads.
        {"Bin2ToWide6", output, 0, bin2, false, wide, {0, 12},
         Through<zulDT_Bin2ToWide6>, {"FF FE", 0, 0, "-00002"},
         {{wides, 6}}, refusedFirst, kNoFill},
        {"Bin4ToWide11", output, 2, bin4, false, wide, {0, 22},
         Through<zulDT_Bin4ToWide11>, {"80 00 00 00", 0, 0, "-2147483648"},
         {{wides, 11}}, refusedFirst, kNoFill},
        {"HexToWide", output, 8, bytes, false, wide, {4, 0},
         Through<zulDT_HexToWide>, {"12 AB", 2, 0, "12AB"},
         {{wides, 4}}, refusedFirst, kNoFill},
        {"PackedToWide", output, 18, packed, true, wide, {4, 2},
         Through<zulDT_PackedToWide>, {"12 34 5D", 3, 2, "-123,45"},
         {{wides, 7}}, refusedFirst, kNoFill},
        {"ZonedToWide", output, 28, zoned, true, wide, {2, 4},
         Through<zulDT_ZonedToWide>, {"F1 F2 D3", 3, 1, "-12,3"},
         {{wides, 5}}, refusedFirst, kNoFill},
        // UTF-16 input: one scratch of two bytes per unit (and one for the
        // terminator) for the narrow copy, then the counterpart's own.
        {"Wide6ToBin2", input, 4, text6, false, field, {0, 2},
         Through<zulDT_Wide6ToBin2>, {"-00012", 0, 0, "FF F4"},
         {{wides, 12}}, targetAfterCopy, kNoFill},
        {"Wide11ToBin4", input, 6, text11, false, field, {0, 4},
         Through<zulDT_Wide11ToBin4>, {"00000000012", 0, 0, "00 00 00 0C"},
         {{wides, 22}}, targetAfterCopy, kNoFill},
        {"WideToHex", input, 10, hexText, false, field, {1, 0},
         Through<zulDT_WideToHex>, {"0a1B", 2, 0, "0A 1B"},
         {{wides, 8}}, targetAfterCopy, kNoFill},
        {"WideToPacked", input, 20, decimalText, true, field, {1, 0},
         Through<zulDT_WideToPacked>, {"-123,45", 4, 2, "00 12 34 5D"},
         {{wides, 15}, {counterparts, 10}}, targetAfterCopy, 0x00},
        {"WideToZoned", input, 30, decimalText, true, field, {1, 0},
         Through<zulDT_WideToZoned>, {"-123,45", 6, 2, "F0 F1 F2 F3 F4 D5"},
         {{wides, 15}, {counterparts, 9}}, targetAfterCopy, 0xF0},
    };
    // clang-format on
}

}  // namespace

// The table is built on the first call, so another file's static initialisers may already use it.
// It is constant and lives until the program ends, which the case lists rely on: they keep
// pointers to its rows.
const std::vector<ExportedFunction>& ExportedFunctions() {
    static const std::vector<ExportedFunction> table = MakeTable();
    return table;
}

// The size is in bytes for UTF-16 targets too: HexToWide at length 2 needs 4 x 2 + 0 = 8. A row
// with a fixed size has 0 per length, so the length does not matter there.
std::size_t TargetBytes(const ExportedFunction& function, std::uint32_t length) {
    return function.targetSize.perLength * length + function.targetSize.fixed;
}

// False for the source forms whose size is part of the function, such as the six characters of
// Text6. The switch has no default, so a compiler can warn when a new form is missing from it.
bool TakesLength(const ExportedFunction& function) {
    switch (function.source) {
        case SourceForm::Bin2:
        case SourceForm::Bin4:
        case SourceForm::Text6:
        case SourceForm::Text11:
            return false;
        case SourceForm::Bytes:
        case SourceForm::Packed:
        case SourceForm::Zoned:
        case SourceForm::HexText:
        case SourceForm::DecimalText:
            return true;
    }
    return true;
}

// Gives two bytes for each unit and two more for the terminator: "12" becomes 4 bytes, or 6 when
// terminated.
std::vector<unsigned char> WideSourceBytes(const std::u16string& units, bool terminated) {
    std::vector<unsigned char> bytes;
    auto append = [&bytes](char16_t unit) {
        // In the machine's order: the library reads the units as they lie.
        const auto* first = reinterpret_cast<const unsigned char*>(&unit);
        // The pointer refers to the lambda's own parameter, which lives until insert has copied
        // its bytes.
        bytes.insert(bytes.end(), first, first + sizeof unit);
    };
    for (const char16_t unit : units) {
        append(unit);
    }
    if (terminated) {
        append(u'\0');
    }
    return bytes;
}

// Turns the notation of a row into the bytes a call reads. For the binary forms it is hex, so "12
// 34 5D" gives 3 bytes; for the text forms it is the text itself, so "0a1B" gives 4 bytes, or 8 as
// UTF-16.
std::vector<unsigned char> SourceBytes(const ExportedFunction& function, const std::string& text) {
    switch (function.source) {
        case SourceForm::Bin2:
        case SourceForm::Bin4:
        case SourceForm::Bytes:
        case SourceForm::Packed:
        case SourceForm::Zoned:
            return Bytes(text);
        case SourceForm::Text6:
        case SourceForm::Text11:
        case SourceForm::HexText:
        case SourceForm::DecimalText:
            break;
    }
    // Only decimal text has a size that the call does not tell: ASCIIToPacked gets length 4, the
    // size of the packed field, with a text of 7 characters. For hex text the length gives the
    // size, and the other two are fixed.
    const bool terminated = function.source == SourceForm::DecimalText;
    if (function.kind == Kind::WideInput) {
        return WideSourceBytes(zuldt_test::Wide(text), terminated);
    }
    std::vector<unsigned char> bytes(text.begin(), text.end());
    if (terminated) {
        bytes.push_back(0);
    }
    return bytes;
}

// Gives a target back in the notation of the row's expected result, so the two compare as strings:
// hex pairs for a field, characters for either kind of text.
std::string ReadTarget(const ExportedFunction& function, const unsigned char* target,
                       std::size_t size) {
    switch (function.target) {
        case TargetForm::Field:
            return Hex(std::vector<unsigned char>(target, target + size));
        case TargetForm::Text:
            // Takes exactly size characters and does not stop at a NUL, so a stray one shows up as
            // a difference.
            return std::string(reinterpret_cast<const char*>(target), size);
        case TargetForm::WideText:
            // size counts bytes and Narrow is given units, so 14 bytes become 7.
            return Narrow(reinterpret_cast<const DataTransformWideChar*>(target),
                          size / sizeof(DataTransformWideChar));
    }
    return {};
}

// Meant for the two UTF-16 kinds; a narrow function is not turned away but answered by its source
// form. Among the inputs, the terminated decimal text goes with the conversion without a count,
// and the forms of known size with the counted one.
zulcore_double::Operation ConversionOf(const ExportedFunction& function) {
    if (function.kind == Kind::WideOutput) {
        return zulcore_double::Operation::NarrowToWide;
    }
    return function.source == SourceForm::DecimalText
               ? zulcore_double::Operation::WideToNarrow
               : zulcore_double::Operation::WideToNarrowCounted;
}

// Three cases for each row. The two flags say whether the target and the source are null, and the
// suffix keeps the names apart within a function.
std::vector<NullCase> NullPointerCases() {
    std::vector<NullCase> cases;
    for (const ExportedFunction& function : ExportedFunctions()) {
        const std::string name = function.name;
        cases.push_back({&function, true, false, function.nulls.target, name + "_NullTarget"});
        cases.push_back({&function, false, true, function.nulls.source, name + "_NullSource"});
        cases.push_back({&function, true, true, function.nulls.both, name + "_BothNull"});
    }
    return cases;
}

// Combines every source, length and decimal position, as a null pointer's answer should not depend
// on the other arguments. WideToPacked gets 3 sources, 2 lengths and 4 positions, so 24 calls;
// Bin2ToBin2 gets a single one.
std::vector<NullCallArguments> NullCallArgumentsOf(const ExportedFunction& function) {
    std::vector<std::string> sources = {function.good.source};
    switch (function.source) {
        case SourceForm::Bin2:
        case SourceForm::Bin4:
        case SourceForm::Bytes:
        case SourceForm::Packed:
        case SourceForm::Zoned:
            break;
        case SourceForm::DecimalText:
            // An empty decimal text still has its terminator, so SourceBytes gives a buffer with
            // something in it; the fall-through then adds the text with the x as well.
            sources.emplace_back();
            [[fallthrough]];
        case SourceForm::Text6:
        case SourceForm::Text11:
        case SourceForm::HexText:
            // No grammar takes an x: a UTF-16 input function converts this
            // text and its counterpart still finds the null target first.
            sources.push_back(function.good.source);
            // Only the last character changes, so the text keeps its size: "-00012" becomes
            // "-0001x". This needs a good source that is not empty.
            sources.back().back() = 'x';
            break;
    }
    std::vector<std::uint32_t> lengths = {function.good.length};
    // The rows without a length have 0 as their good length already, so adding it would repeat the
    // same call.
    if (TakesLength(function)) {
        lengths.push_back(0);
    }
    std::vector<std::int32_t> decimalPositions = {function.good.decimalPosition};
    if (function.takesDecimalPosition) {
        for (const std::int32_t edge : {0, -1, INT32_MAX}) {
            // Keeps a row whose good position is itself one of the edges from being called twice
            // with it.
            if (edge != function.good.decimalPosition) {
                decimalPositions.push_back(edge);
            }
        }
    }
    std::vector<NullCallArguments> arguments;
    for (const std::string& source : sources) {
        for (const std::uint32_t length : lengths) {
            for (const std::int32_t decimalPosition : decimalPositions) {
                arguments.push_back({source, length, decimalPosition});
            }
        }
    }
    return arguments;
}

// One case for each scratch allocation in a row, none where the list is empty. The index k is also
// the number of allocations that must succeed before the failing one, while the name counts from
// 1: WideToPacked_Allocation2 lets the narrow copy through and fails the counterpart's scratch.
std::vector<AllocationFailureCase> AllocationFailureCases() {
    std::vector<AllocationFailureCase> cases;
    for (const ExportedFunction& function : ExportedFunctions()) {
        for (std::size_t k = 0; k < function.scratch.size(); ++k) {
            cases.push_back(
                {&function, k, std::string(function.name) + "_Allocation" + std::to_string(k + 1)});
        }
    }
    return cases;
}

}  // namespace zuldt_test
