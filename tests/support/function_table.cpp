#include "support/function_table.h"

#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/wide_text.h"

namespace zuldt_test {

namespace {

using Byte = unsigned char;
using WideUnit = DataTransformWideChar;

constexpr NullPointers kNullsAreRefusedAtOnce = {
    {DT_ERR_NULL_POINTER, false}, {DT_ERR_NULL_POINTER, false}, {DT_ERR_NULL_POINTER, false}};
constexpr NullPointers kNullTargetAfterTheConversion = {
    {DT_ERR_NULL_POINTER, true}, {DT_ERR_NULL_POINTER, false}, {DT_ERR_NULL_POINTER, false}};

constexpr int kNoFill = -1;

std::vector<ExportedFunction> MakeTable() {
    const auto narrow = Kind::Narrow;
    const auto output = Kind::WideOutput;
    const auto input = Kind::WideInput;
    const auto field = TargetForm::Field;
    const auto text = TargetForm::Text;
    const auto wide = TargetForm::WideText;
    const ScratchOwner ofWide = ScratchOwner::Wide;
    const ScratchOwner ofCounterpart = ScratchOwner::Counterpart;
    return {
        // Binary integers.
        {"Bin2ToBin2",
         narrow,
         34,
         SourceForm::Bin2,
         false,
         field,
         [](std::uint32_t) -> std::size_t { return 2; },
         [](void* t, const void* s, std::uint32_t, std::int32_t) {
             return zulDT_Bin2ToBin2(static_cast<Byte*>(t), static_cast<const Byte*>(s));
         },
         {"12 34", 0, 0, "34 12"},
         {},
         kNullsAreRefusedAtOnce,
         kNoFill},
        {"Bin4ToBin4",
         narrow,
         36,
         SourceForm::Bin4,
         false,
         field,
         [](std::uint32_t) -> std::size_t { return 4; },
         [](void* t, const void* s, std::uint32_t, std::int32_t) {
             return zulDT_Bin4ToBin4(static_cast<Byte*>(t), static_cast<const Byte*>(s));
         },
         {"12 34 56 78", 0, 0, "78 56 34 12"},
         {},
         kNullsAreRefusedAtOnce,
         kNoFill},
        {"Bin2ToASCII6",
         narrow,
         0,
         SourceForm::Bin2,
         false,
         text,
         [](std::uint32_t) -> std::size_t { return 6; },
         [](void* t, const void* s, std::uint32_t, std::int32_t) {
             return zulDT_Bin2ToASCII6(static_cast<char*>(t), static_cast<const Byte*>(s));
         },
         {"FF FE", 0, 0, "-00002"},
         {},
         kNullsAreRefusedAtOnce,
         kNoFill},
        {"Bin4ToASCII11",
         narrow,
         2,
         SourceForm::Bin4,
         false,
         text,
         [](std::uint32_t) -> std::size_t { return 11; },
         [](void* t, const void* s, std::uint32_t, std::int32_t) {
             return zulDT_Bin4ToASCII11(static_cast<char*>(t), static_cast<const Byte*>(s));
         },
         {"80 00 00 00", 0, 0, "-2147483648"},
         {},
         kNullsAreRefusedAtOnce,
         kNoFill},
        {"ASCII6ToBin2",
         narrow,
         4,
         SourceForm::Text6,
         false,
         field,
         [](std::uint32_t) -> std::size_t { return 2; },
         [](void* t, const void* s, std::uint32_t, std::int32_t) {
             return zulDT_ASCII6ToBin2(static_cast<Byte*>(t), static_cast<const char*>(s));
         },
         {"-00012", 0, 0, "FF F4"},
         {},
         kNullsAreRefusedAtOnce,
         kNoFill},
        {"ASCII11ToBin4",
         narrow,
         6,
         SourceForm::Text11,
         false,
         field,
         [](std::uint32_t) -> std::size_t { return 4; },
         [](void* t, const void* s, std::uint32_t, std::int32_t) {
             return zulDT_ASCII11ToBin4(static_cast<Byte*>(t), static_cast<const char*>(s));
         },
         {"00000000012", 0, 0, "00 00 00 0C"},
         {},
         kNullsAreRefusedAtOnce,
         kNoFill},
        // Hex text and EBCDIC.
        {"HexToASCII",
         narrow,
         8,
         SourceForm::Bytes,
         false,
         text,
         [](std::uint32_t length) -> std::size_t { return 2U * std::size_t{length}; },
         [](void* t, const void* s, std::uint32_t length, std::int32_t) {
             return zulDT_HexToASCII(static_cast<char*>(t), static_cast<const Byte*>(s), length);
         },
         {"12 AB", 2, 0, "12AB"},
         {},
         kNullsAreRefusedAtOnce,
         kNoFill},
        {"ASCIIToHex",
         narrow,
         10,
         SourceForm::HexText,
         false,
         field,
         [](std::uint32_t length) -> std::size_t { return length; },
         [](void* t, const void* s, std::uint32_t length, std::int32_t) {
             return zulDT_ASCIIToHex(static_cast<Byte*>(t), static_cast<const char*>(s), length);
         },
         {"0a1B", 2, 0, "0A 1B"},
         {},
         kNullsAreRefusedAtOnce,
         kNoFill},
        {"EBCDICToEBCDIC",
         narrow,
         32,
         SourceForm::Bytes,
         false,
         field,
         [](std::uint32_t length) -> std::size_t { return length; },
         [](void* t, const void* s, std::uint32_t length, std::int32_t) {
             return zulDT_EBCDICToEBCDIC(static_cast<Byte*>(t), static_cast<const Byte*>(s),
                                         length);
         },
         {"C1 C2 40", 3, 0, "C1 C2 40"},
         {},
         kNullsAreRefusedAtOnce,
         kNoFill},
        // Packed decimal.
        {"PackedToPacked",
         narrow,
         12,
         SourceForm::Packed,
         false,
         field,
         [](std::uint32_t length) -> std::size_t { return length; },
         [](void* t, const void* s, std::uint32_t length, std::int32_t) {
             return zulDT_PackedToPacked(static_cast<Byte*>(t), static_cast<const Byte*>(s),
                                         length);
         },
         {"12 34 5D", 3, 0, "12 34 5D"},
         {},
         kNullsAreRefusedAtOnce,
         kNoFill},
        {"ASCIIPackedToPacked",
         narrow,
         14,
         SourceForm::Packed,
         false,
         field,
         [](std::uint32_t length) -> std::size_t { return length; },
         [](void* t, const void* s, std::uint32_t length, std::int32_t) {
             return zulDT_ASCIIPackedToPacked(static_cast<Byte*>(t), static_cast<const Byte*>(s),
                                              length);
         },
         {"12 34 5B", 3, 0, "12 34 5B"},
         {},
         kNullsAreRefusedAtOnce,
         kNoFill},
        {"PackedToASCIIPacked",
         narrow,
         16,
         SourceForm::Packed,
         false,
         field,
         [](std::uint32_t length) -> std::size_t { return length; },
         [](void* t, const void* s, std::uint32_t length, std::int32_t) {
             return zulDT_PackedToASCIIPacked(static_cast<Byte*>(t), static_cast<const Byte*>(s),
                                              length);
         },
         {"12 34 5D", 3, 0, "12 34 5B"},
         {},
         kNullsAreRefusedAtOnce,
         kNoFill},
        {"PackedToASCII",
         narrow,
         18,
         SourceForm::Packed,
         true,
         text,
         [](std::uint32_t length) -> std::size_t { return 2U * std::size_t{length} + 1U; },
         [](void* t, const void* s, std::uint32_t length, std::int32_t decimalPosition) {
             return zulDT_PackedToASCII(static_cast<char*>(t), static_cast<const Byte*>(s), length,
                                        decimalPosition);
         },
         {"12 34 5D", 3, 2, "-123,45"},
         {},
         kNullsAreRefusedAtOnce,
         kNoFill},
        // The scratch holds the longest normalised text with its NUL:
        // 2 x length + 2 bytes.
        {"ASCIIToPacked",
         narrow,
         20,
         SourceForm::DecimalText,
         true,
         field,
         [](std::uint32_t length) -> std::size_t { return length; },
         [](void* t, const void* s, std::uint32_t length, std::int32_t decimalPosition) {
             return zulDT_ASCIIToPacked(static_cast<Byte*>(t), static_cast<const char*>(s), length,
                                        decimalPosition);
         },
         {"-123,45", 4, 2, "00 12 34 5D"},
         {{ofCounterpart, 10}},
         kNullsAreRefusedAtOnce,
         0x00},
        // Zoned decimal.
        {"ZonedToZoned",
         narrow,
         22,
         SourceForm::Zoned,
         false,
         field,
         [](std::uint32_t length) -> std::size_t { return length; },
         [](void* t, const void* s, std::uint32_t length, std::int32_t) {
             return zulDT_ZonedToZoned(static_cast<Byte*>(t), static_cast<const Byte*>(s), length);
         },
         {"F1 F2 D3", 3, 0, "F1 F2 D3"},
         {},
         kNullsAreRefusedAtOnce,
         kNoFill},
        {"ZonedToASCIIZoned",
         narrow,
         24,
         SourceForm::Zoned,
         false,
         field,
         [](std::uint32_t length) -> std::size_t { return length; },
         [](void* t, const void* s, std::uint32_t length, std::int32_t) {
             return zulDT_ZonedToASCIIZoned(static_cast<Byte*>(t), static_cast<const Byte*>(s),
                                            length);
         },
         {"F1 F2 D3", 3, 0, "31 32 B3"},
         {},
         kNullsAreRefusedAtOnce,
         kNoFill},
        {"ASCIIZonedToZoned",
         narrow,
         26,
         SourceForm::Zoned,
         false,
         field,
         [](std::uint32_t length) -> std::size_t { return length; },
         [](void* t, const void* s, std::uint32_t length, std::int32_t) {
             return zulDT_ASCIIZonedToZoned(static_cast<Byte*>(t), static_cast<const Byte*>(s),
                                            length);
         },
         {"31 32 B3", 3, 0, "F1 F2 B3"},
         {},
         kNullsAreRefusedAtOnce,
         kNoFill},
        {"ZonedToASCII",
         narrow,
         28,
         SourceForm::Zoned,
         true,
         text,
         [](std::uint32_t length) -> std::size_t { return std::size_t{length} + 2U; },
         [](void* t, const void* s, std::uint32_t length, std::int32_t decimalPosition) {
             return zulDT_ZonedToASCII(static_cast<char*>(t), static_cast<const Byte*>(s), length,
                                       decimalPosition);
         },
         {"F1 F2 D3", 3, 1, "-12,3"},
         {},
         kNullsAreRefusedAtOnce,
         kNoFill},
        // The digit limit is length + 1; the separator form needs two bytes
        // more than that, with the NUL.
        {"ASCIIToZoned",
         narrow,
         30,
         SourceForm::DecimalText,
         true,
         field,
         [](std::uint32_t length) -> std::size_t { return length; },
         [](void* t, const void* s, std::uint32_t length, std::int32_t decimalPosition) {
             return zulDT_ASCIIToZoned(static_cast<Byte*>(t), static_cast<const char*>(s), length,
                                       decimalPosition);
         },
         {"-123,45", 6, 2, "F0 F1 F2 F3 F4 D5"},
         {{ofCounterpart, 9}},
         kNullsAreRefusedAtOnce,
         0xF0},
        // UTF-16 output: the counterpart writes into the target, and one
        // scratch holds the copy of its narrow text that the converter reads.
        {"Bin2ToWide6",
         output,
         0,
         SourceForm::Bin2,
         false,
         wide,
         [](std::uint32_t) -> std::size_t { return 12; },
         [](void* t, const void* s, std::uint32_t, std::int32_t) {
             return zulDT_Bin2ToWide6(static_cast<WideUnit*>(t), static_cast<const Byte*>(s));
         },
         {"FF FE", 0, 0, "-00002"},
         {{ofWide, 6}},
         kNullsAreRefusedAtOnce,
         kNoFill},
        {"Bin4ToWide11",
         output,
         2,
         SourceForm::Bin4,
         false,
         wide,
         [](std::uint32_t) -> std::size_t { return 22; },
         [](void* t, const void* s, std::uint32_t, std::int32_t) {
             return zulDT_Bin4ToWide11(static_cast<WideUnit*>(t), static_cast<const Byte*>(s));
         },
         {"80 00 00 00", 0, 0, "-2147483648"},
         {{ofWide, 11}},
         kNullsAreRefusedAtOnce,
         kNoFill},
        {"HexToWide",
         output,
         8,
         SourceForm::Bytes,
         false,
         wide,
         [](std::uint32_t length) -> std::size_t { return 4U * std::size_t{length}; },
         [](void* t, const void* s, std::uint32_t length, std::int32_t) {
             return zulDT_HexToWide(static_cast<WideUnit*>(t), static_cast<const Byte*>(s), length);
         },
         {"12 AB", 2, 0, "12AB"},
         {{ofWide, 4}},
         kNullsAreRefusedAtOnce,
         kNoFill},
        {"PackedToWide",
         output,
         18,
         SourceForm::Packed,
         true,
         wide,
         [](std::uint32_t length) -> std::size_t { return 4U * std::size_t{length} + 2U; },
         [](void* t, const void* s, std::uint32_t length, std::int32_t decimalPosition) {
             return zulDT_PackedToWide(static_cast<WideUnit*>(t), static_cast<const Byte*>(s),
                                       length, decimalPosition);
         },
         {"12 34 5D", 3, 2, "-123,45"},
         {{ofWide, 7}},
         kNullsAreRefusedAtOnce,
         kNoFill},
        {"ZonedToWide",
         output,
         28,
         SourceForm::Zoned,
         true,
         wide,
         [](std::uint32_t length) -> std::size_t { return 2U * std::size_t{length} + 4U; },
         [](void* t, const void* s, std::uint32_t length, std::int32_t decimalPosition) {
             return zulDT_ZonedToWide(static_cast<WideUnit*>(t), static_cast<const Byte*>(s),
                                      length, decimalPosition);
         },
         {"F1 F2 D3", 3, 1, "-12,3"},
         {{ofWide, 5}},
         kNullsAreRefusedAtOnce,
         kNoFill},
        // UTF-16 input: one scratch of two bytes per unit (and one for the
        // terminator) for the narrow copy, then the counterpart's own.
        {"Wide6ToBin2",
         input,
         4,
         SourceForm::Text6,
         false,
         field,
         [](std::uint32_t) -> std::size_t { return 2; },
         [](void* t, const void* s, std::uint32_t, std::int32_t) {
             return zulDT_Wide6ToBin2(static_cast<Byte*>(t), static_cast<const WideUnit*>(s));
         },
         {"-00012", 0, 0, "FF F4"},
         {{ofWide, 12}},
         kNullTargetAfterTheConversion,
         kNoFill},
        {"Wide11ToBin4",
         input,
         6,
         SourceForm::Text11,
         false,
         field,
         [](std::uint32_t) -> std::size_t { return 4; },
         [](void* t, const void* s, std::uint32_t, std::int32_t) {
             return zulDT_Wide11ToBin4(static_cast<Byte*>(t), static_cast<const WideUnit*>(s));
         },
         {"00000000012", 0, 0, "00 00 00 0C"},
         {{ofWide, 22}},
         kNullTargetAfterTheConversion,
         kNoFill},
        {"WideToHex",
         input,
         10,
         SourceForm::HexText,
         false,
         field,
         [](std::uint32_t length) -> std::size_t { return length; },
         [](void* t, const void* s, std::uint32_t length, std::int32_t) {
             return zulDT_WideToHex(static_cast<Byte*>(t), static_cast<const WideUnit*>(s), length);
         },
         {"0a1B", 2, 0, "0A 1B"},
         {{ofWide, 8}},
         kNullTargetAfterTheConversion,
         kNoFill},
        {"WideToPacked",
         input,
         20,
         SourceForm::DecimalText,
         true,
         field,
         [](std::uint32_t length) -> std::size_t { return length; },
         [](void* t, const void* s, std::uint32_t length, std::int32_t decimalPosition) {
             return zulDT_WideToPacked(static_cast<Byte*>(t), static_cast<const WideUnit*>(s),
                                       length, decimalPosition);
         },
         {"-123,45", 4, 2, "00 12 34 5D"},
         {{ofWide, 15}, {ofCounterpart, 10}},
         kNullTargetAfterTheConversion,
         0x00},
        {"WideToZoned",
         input,
         30,
         SourceForm::DecimalText,
         true,
         field,
         [](std::uint32_t length) -> std::size_t { return length; },
         [](void* t, const void* s, std::uint32_t length, std::int32_t decimalPosition) {
             return zulDT_WideToZoned(static_cast<Byte*>(t), static_cast<const WideUnit*>(s),
                                      length, decimalPosition);
         },
         {"-123,45", 6, 2, "F0 F1 F2 F3 F4 D5"},
         {{ofWide, 15}, {ofCounterpart, 9}},
         kNullTargetAfterTheConversion,
         0xF0},
    };
}

}  // namespace

const std::vector<ExportedFunction>& ExportedFunctions() {
    static const std::vector<ExportedFunction> table = MakeTable();
    return table;
}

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

std::vector<unsigned char> WideSourceBytes(const std::u16string& units, bool terminated) {
    std::vector<unsigned char> bytes;
    auto append = [&bytes](char16_t unit) {
        // In the machine's order: the library reads the units as they lie.
        const auto* first = reinterpret_cast<const unsigned char*>(&unit);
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

std::string ReadTarget(const ExportedFunction& function, const unsigned char* target,
                       std::size_t size) {
    switch (function.target) {
        case TargetForm::Field:
            return Hex(std::vector<unsigned char>(target, target + size));
        case TargetForm::Text:
            return std::string(reinterpret_cast<const char*>(target), size);
        case TargetForm::WideText:
            return Narrow(reinterpret_cast<const DataTransformWideChar*>(target),
                          size / sizeof(DataTransformWideChar));
    }
    return {};
}

zulcore_double::Operation ConversionOf(const ExportedFunction& function) {
    if (function.kind == Kind::WideOutput) {
        return zulcore_double::Operation::NarrowToWide;
    }
    return function.source == SourceForm::DecimalText
               ? zulcore_double::Operation::WideToNarrow
               : zulcore_double::Operation::WideToNarrowCounted;
}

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
