// SPDX-License-Identifier: MIT
// Binary integers: the byte swaps, binary to fixed-width text and back, and
// fixed-width text of any bytes to binary. Values are compared with libcob's.
#include <zuldt.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "binary/binary_to_text.h"
#include "binary/binary_to_text_reference.h"
#include "cob_oracle.h"
#include "decimal_model.h"
#include "decimal_text_scanner_check.h"
#include "fast_path_check.h"
#include "fuzz_support.h"

namespace {

using namespace zuldt_fuzz;

using ToText = DataTransformStatus (*)(char*, const unsigned char*);
using FromText = DataTransformStatus (*)(unsigned char*, const char*);
using Swap = DataTransformStatus (*)(unsigned char*, const unsigned char*);

// Describes one binary type and its three conversions, so that each check is written once and run
// for either width. The limits are 64-bit so that a parsed value outside the type can still be
// compared with them.
struct Width {
    const char* name;
    std::size_t bytes;  // of the binary field
    std::size_t width;  // of the text
    Swap swap;
    ToText toText;
    FromText fromText;
    std::int64_t min;
    std::int64_t max;
};

// The text width is a sign and the digits of the largest magnitude: 5 for 32768, 10 for 2147483648
// below.
const Width kBin2 = {"Bin2", 2,    6, zulDT_Bin2ToBin2, zulDT_Bin2ToASCII6, zulDT_ASCII6ToBin2,
                     -32768, 32767};
const Width kBin4 = {
    "Bin4",        4,           11, zulDT_Bin4ToBin4, zulDT_Bin4ToASCII11, zulDT_ASCII11ToBin4,
    -2147483648LL, 2147483647LL};

// Reads big-endian bytes, then moves the field's sign bit up to bit 63 and shifts back, which
// relies on a right shift of a negative value copying the sign. FF 85 becomes 0xFF85, is shifted
// by 48 and comes back as -123. The field must have 1 to 8 bytes; an empty one would shift by 64.
std::int64_t ValueOf(const std::vector<unsigned char>& field) {
    std::uint64_t bits = 0;
    for (const unsigned char byte : field) {
        bits = bits << 8U | byte;
    }
    const unsigned shift = static_cast<unsigned>(64 - 8 * field.size());
    return static_cast<std::int64_t>(bits << shift) >> shift;
}

// The inverse of ValueOf, filled from the last byte backwards: -123 in 2 bytes gives FF 85. Higher
// bits are dropped silently, so callers check the range first.
std::vector<unsigned char> FieldOf(std::int64_t value, std::size_t bytes) {
    std::vector<unsigned char> field(bytes);
    auto bits = static_cast<std::uint64_t>(value);
    for (std::size_t k = bytes; k-- > 0;) {
        field[k] = static_cast<unsigned char>(bits & 0xFFU);
        bits >>= 8U;
    }
    return field;
}

// Negating in unsigned arithmetic gives the magnitude even of the lowest value. The first position
// holds '-' or '0', never '+': in width 6, -123 is "-00123" and 123 is "000123". The magnitude
// must have fewer digits than the width, or the padding count wraps around.
std::string FixedText(std::int64_t value, std::size_t width) {
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    return std::string(1, value < 0 ? '-' : '0') + std::string(width - 1 - digits.size(), '0') +
           digits;
}

// Every bit pattern is a valid binary integer, so each conversion here must return DT_OK whatever
// the input. `fill` is the byte the targets hold beforehand, varied by the input so that a byte
// left unwritten does not pass by chance for every fill.
void CheckField(const Width& w, const std::vector<unsigned char>& field, unsigned char fill) {
    const ExactSource source(field);
    {
        WatchedTarget target(w.bytes, fill);
        Require(w.swap(target.bytes(), source.bytes()) == DT_OK, "a swap returns DT_OK", w.name);
        const std::vector<unsigned char> reversed(field.rbegin(), field.rend());
        target.RequireContents(w.name, reversed);
        // Swapping the reversed bytes must restore the field, which shows that one function serves
        // both directions.
        const ExactSource swapped(reversed);
        WatchedTarget again(w.bytes, fill);
        Require(w.swap(again.bytes(), swapped.bytes()) == DT_OK, "a swap returns DT_OK", w.name);
        again.RequireContents("a swap of a swap", field);
    }

    const std::int64_t value = ValueOf(field);
    WatchedTarget text(w.width, fill);
    Require(w.toText(text.chars(), source.bytes()) == DT_OK, "binary to text returns DT_OK",
            w.name);
    const std::string expected = FixedText(value, w.width);
    text.RequireContents(w.name, std::vector<unsigned char>(expected.begin(), expected.end()));

    // Every text written reads back to its value.
    const ExactSource written(expected);
    WatchedTarget back(w.bytes, fill);
    Require(w.fromText(back.bytes(), written.chars()) == DT_OK, "binary text reads back",
            std::string(w.name) + ": " + expected);
    back.RequireContents("text to binary of binary to text", field);

    // The negation is done in 64 bits, so -2147483648 gives 2147483648, which fits the unsigned
    // 32-bit argument. The digit count leaves out the sign position.
    const auto magnitude = static_cast<std::uint32_t>(value < 0 ? -value : value);
    const int digits = static_cast<int>(w.width) - 1;
    // The callback runs either writer on a target of the same size and fill. The writers' status
    // is not used, so it reports DT_OK and the comparison rests on the bytes.
    RequireFastPathMatchesReference(
        "WriteSignedDigits", w.width, fill, [&](unsigned char* target, bool fast) {
            char* out = reinterpret_cast<char*>(target);
            if (fast) {
                zuldt::WriteSignedDigits(out, value < 0, magnitude, digits);
            } else {
                zuldt::WriteSignedDigitsReference(out, value < 0, magnitude, digits);
            }
            return DT_OK;
        });

    // libcob writes '+' where our text has '0', so the digits are compared from the second
    // character and the sign on its own: "+00123" and "000123" agree.
    const std::string cob = CobBinaryToText(field.data(), w.bytes);
    Require(cob.substr(1) == expected.substr(1) && (cob[0] == '-') == (value < 0),
            "the value of a binary field is libcob's", expected + " against " + cob);
}

// Any bytes as the fixed-width field. Only `width` bytes are there to read,
// or fewer with a NUL at their end.
void CheckText(const Width& w, const std::vector<unsigned char>& bytes, unsigned char fill) {
    // A NUL is added only to a short field: in width 6, "12" is given as 3 bytes, but "123456" as
    // 6 with nothing after it, since a full field ends at its width.
    const std::string field = TerminatedText(bytes).substr(0, w.width);
    const std::string given = field.size() < w.width ? field + '\0' : field;
    RequireFixedWidthScanMatchesReference(given, static_cast<std::int32_t>(w.width));
    const ExactSource source(given);
    WatchedTarget target(w.bytes, fill);
    const DataTransformStatus status = w.fromText(target.bytes(), source.chars());
    if (status != DT_OK) {
        // Positions count from 1 and may include the added NUL, so "12" can be refused at 3 at
        // most.
        Require(status == DT_ERR_OVERFLOW || (status >= 1 && status <= given.size()),
                "text to binary refuses with DT_ERR_OVERFLOW or a position within the field",
                Hex(given) + " gave " + std::to_string(status));
        target.RequireContents("text to binary refusing",
                               std::vector<unsigned char>(w.bytes, fill));
        // Runs the conversion again on a source cut off after the characters it may read; the
        // status must stay the same. An overflow names no position, so it has no such prefix.
        if (status != DT_ERR_OVERFLOW) {
            const ExactSource prefix(given.substr(0, CharactersReadBeforeRefusal(given, status)));
            WatchedTarget again(w.bytes, fill);
            Require(w.fromText(again.bytes(), prefix.chars()) == status,
                    "a refusal reads nothing after the refused character", Hex(given));
        }
        return;
    }
    // The contents are not known until the text is parsed below, so only the bytes around the
    // target are checked here.
    target.RequireSentinels(w.name);
    const Number number = ValueOfAcceptedText(field, '\0', false, w.name);
    // Zero may leave no digits at all, which std::stoll would reject with an exception, so the
    // empty case is handled apart. The length check comes first and keeps the magnitude to 10
    // digits, well within 64 bits.
    const std::string magnitude = number.Magnitude();
    Require(magnitude.size() < w.width, "an accepted field has fewer digits than its width",
            Hex(given));
    const std::int64_t value =
        (number.negative ? -1 : 1) * (magnitude.empty() ? 0 : std::stoll(magnitude));
    // Ten digits can still exceed Bin4, as 9999999999 does, and FieldOf would cut such a value
    // down without a sign of it.
    Require(value >= w.min && value <= w.max, "an accepted value lies within the type", Hex(given));
    target.RequireContents("text to binary", FieldOf(value, w.bytes));
    const std::vector<unsigned char> cob = CobTextToBinary(number.negative, magnitude, w.bytes);
    Require(cob == target.contents(), "the binary field for an accepted text is libcob's",
            Hex(given) + ": ours " + Hex(target.contents()) + ", libcob " + Hex(cob));
}

// A field of a sign and digits, padded with leading zeros or blanks: it is
// accepted exactly when it is not all digits and its value fits.
void CheckWellFormedText(const Width& w, Input& input, unsigned char fill) {
    // Bit 0 makes the number negative, bit 1 adds a plus sign if it is not, and bit 2 pads with
    // blanks instead of zeros.
    const std::uint8_t shape = input.Byte();
    const std::size_t digitCount = 1 + input.Byte() % w.width;
    std::string digits;
    for (std::size_t i = 0; i < digitCount; ++i) {
        digits += static_cast<char>('0' + input.Byte() % 10U);
    }
    const bool negative = (shape & 1U) != 0;
    std::string sign;
    if (negative) {
        sign = "-";
    } else if ((shape & 2U) != 0) {
        sign = "+";
    }
    // Makes room for the sign by dropping the leading digit: in width 6, "-" with 123456 becomes
    // "-23456". Without this the padding length below would wrap around.
    if (sign.size() + digits.size() > w.width) {
        digits.erase(0, sign.size() + digits.size() - w.width);
    }
    const std::string padding(w.width - sign.size() - digits.size(), (shape & 4U) != 0 ? ' ' : '0');
    // Blanks go before the sign, zeros after it.
    const std::string field = (shape & 4U) != 0 ? padding + sign + digits : sign + padding + digits;
    const std::string magnitude = WithoutLeadingZeros(digits);
    const std::int64_t value =
        (negative ? -1 : 1) * (magnitude.empty() ? 0 : std::stoll(magnitude));
    // Every one of the width's characters a significant digit.
    const bool allDigits = magnitude.size() == w.width;
    // The limits themselves fit: "-32768" is accepted for Bin2, while "032768" overflows.
    const bool fits = !allDigits && value >= w.min && value <= w.max;

    const ExactSource source(field);
    WatchedTarget target(w.bytes, fill);
    const DataTransformStatus status = w.fromText(target.bytes(), source.chars());
    Require(status == (fits ? DT_OK : DT_ERR_OVERFLOW),
            "a well-formed field is accepted when its value fits, else DT_ERR_OVERFLOW",
            field + " gave " + std::to_string(status));
    // On overflow the target must still hold its fill, so a refused field writes nothing.
    target.RequireContents(
        w.name, fits ? FieldOf(value, w.bytes) : std::vector<unsigned char>(w.bytes, fill));
}

// Covers a null target, a null source and both at once. Where only the source is null, the target
// is `bytes`, whose values are checked afterwards.
void CheckNullPointers() {
    unsigned char bytes[4] = {1, 2, 3, 4};
    const char text[12] = "00000000012";
    Require(zulDT_Bin2ToBin2(nullptr, bytes) == DT_ERR_NULL_POINTER &&
                zulDT_Bin4ToBin4(bytes, nullptr) == DT_ERR_NULL_POINTER &&
                zulDT_Bin2ToASCII6(nullptr, bytes) == DT_ERR_NULL_POINTER &&
                zulDT_Bin4ToASCII11(nullptr, nullptr) == DT_ERR_NULL_POINTER &&
                zulDT_ASCII6ToBin2(bytes, nullptr) == DT_ERR_NULL_POINTER &&
                zulDT_ASCII11ToBin4(nullptr, text) == DT_ERR_NULL_POINTER,
            "a null pointer gives DT_ERR_NULL_POINTER");
    Require(bytes[0] == 1 && bytes[1] == 2 && bytes[2] == 3 && bytes[3] == 4,
            "a null pointer writes nothing");
}

}  // namespace

// Runs once, before the first input. libcob must be initialised before any check calls the oracle,
// and the null checks depend on no input, so once is enough.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    LoadModule();
    CobInit();
    CheckNullPointers();
    return 0;
}

// Takes the input in a fixed order: mode, fill, the binary field, then the text. Changing it would
// give saved inputs another meaning. Bit 0 of the mode selects the width and bit 1 the kind of
// text, so mode 3 checks a Bin4 field and then a well-formed Bin4 text. The field check runs in
// every mode.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    const std::uint8_t mode = input.Byte();
    const unsigned char fill = input.Byte();
    const Width& w = (mode & 1U) != 0 ? kBin4 : kBin2;
    CheckField(w, input.Take(w.bytes), fill);
    if ((mode & 2U) != 0) {
        CheckWellFormedText(w, input, fill);
    } else {
        CheckText(w, input.Rest(), fill);
    }
    return 0;
}
