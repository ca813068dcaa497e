// SPDX-License-Identifier: MIT
// Packed decimal: the three field checks, packed to text and text to packed.
// Each call is checked against the field's own rules, every text the library
// writes is read back, and the values are compared with libcob's.
#include <zuldt.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cob_oracle.h"
#include "decimal_model.h"
#include "decimal_text_scanner_check.h"
#include "fast_path_check.h"
#include "fuzz_support.h"
#include "packed/packed_check_and_copy.h"
#include "packed/packed_check_and_copy_reference.h"
#include "packed/packed_kernel.h"
#include "packed/packed_to_text.h"
#include "packed/packed_to_text_reference.h"

namespace {

using namespace zuldt_fuzz;

constexpr std::uint32_t kMaxLength = 20;

unsigned High(unsigned char byte) { return byte >> 4U; }
unsigned Low(unsigned char byte) { return byte & 0x0FU; }
bool NegativeSign(unsigned sign) { return sign == 0xD || sign == 0xB; }

// The position of the first bad byte, 0 when the field is good. The sign
// nibble is not examined.
std::uint32_t BadBytePosition(const std::vector<unsigned char>& field) {
    const std::size_t length = field.size();
    for (std::size_t k = 0; k < length; ++k) {
        const bool last = k + 1 == length;
        if (High(field[k]) > 9 || (!last && Low(field[k]) > 9)) {
            return static_cast<std::uint32_t>(k + 1);
        }
    }
    return 0;
}

// What a reader leaves before a bad byte at `position`: the bytes before it
// copied, the rest untouched.
std::vector<unsigned char> CopiedBefore(const std::vector<unsigned char>& field,
                                        std::size_t regionSize, std::uint32_t position,
                                        unsigned char fill) {
    std::vector<unsigned char> expected(regionSize, fill);
    for (std::size_t k = 0; k + 1 < position; ++k) {
        expected[k] = field[k];
    }
    return expected;
}

// The digits of a packed field, most significant first.
std::string DigitsOf(const std::vector<unsigned char>& field) {
    std::string digits;
    for (std::size_t k = 0; k < field.size(); ++k) {
        digits += static_cast<char>('0' + High(field[k]));
        if (k + 1 < field.size()) {
            digits += static_cast<char>('0' + Low(field[k]));
        }
    }
    return digits;
}

bool HasSeparator(std::uint32_t length, std::int32_t decimalPosition) {
    return decimalPosition >= 1 && static_cast<std::uint32_t>(decimalPosition) <= 2 * length - 1;
}

// The text the design gives for a good field.
std::string ExpectedText(const std::vector<unsigned char>& field, std::int32_t decimalPosition,
                         char separator) {
    const auto length = static_cast<std::uint32_t>(field.size());
    const std::string digits = DigitsOf(field);
    std::string text(1, NegativeSign(Low(field.back())) ? '-' : '0');
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (HasSeparator(length, decimalPosition) &&
            i == digits.size() - static_cast<std::size_t>(decimalPosition)) {
            text += separator;
        }
        text += digits[i];
    }
    return text;
}

void CheckFieldCopies(const std::vector<unsigned char>& field, unsigned char fill) {
    const auto length = static_cast<std::uint32_t>(field.size());
    const ExactSource source(field);
    const std::uint32_t bad = BadBytePosition(field);

    {
        WatchedTarget target(length, fill);
        const DataTransformStatus status =
            zulDT_PackedToPacked(target.bytes(), source.bytes(), length);
        Require(status == bad, "PackedToPacked returns the first bad byte, or DT_OK",
                Hex(field) + " gave " + std::to_string(status));
        target.RequireContents("PackedToPacked",
                               bad == 0 ? field : CopiedBefore(field, length, bad, fill));
    }
    {
        WatchedTarget target(length, fill);
        const DataTransformStatus status =
            zulDT_ASCIIPackedToPacked(target.bytes(), source.bytes(), length);
        DataTransformStatus expected = bad;
        if (bad == 0 && length > 0 && Low(field.back()) != 0x3 && Low(field.back()) != 0xB) {
            expected = length;
        }
        Require(status == expected,
                "ASCIIPackedToPacked refuses digits, then a sign other than 3 or B",
                Hex(field) + " gave " + std::to_string(status));
        target.RequireContents("ASCIIPackedToPacked",
                               bad == 0 ? field : CopiedBefore(field, length, bad, fill));
    }
    {
        WatchedTarget target(length, fill);
        const DataTransformStatus status =
            zulDT_PackedToASCIIPacked(target.bytes(), source.bytes(), length);
        Require(status == bad, "PackedToASCIIPacked returns the first bad byte, or DT_OK",
                Hex(field) + " gave " + std::to_string(status));
        std::vector<unsigned char> expected = CopiedBefore(field, length, bad, fill);
        if (bad == 0 && length > 0) {
            expected = field;
            const unsigned sign = NegativeSign(Low(field.back())) ? 0xB : 0x3;
            expected.back() = static_cast<unsigned char>((field.back() & 0xF0U) | sign);
        }
        target.RequireContents("PackedToASCIIPacked", expected);
    }
}

// Text to packed with the text that a field gave: the field comes back with
// the writer's sign, F or D.
void CheckTextReadsBack(const std::vector<unsigned char>& field, const std::string& text,
                        std::int32_t decimalPosition) {
    const auto length = static_cast<std::uint32_t>(field.size());
    const ExactSource source(text + '\0');
    WatchedTarget target(length, 0xEE);
    const std::int32_t readPosition = HasSeparator(length, decimalPosition) ? decimalPosition : 0;
    const DataTransformStatus status =
        zulDT_ASCIIToPacked(target.bytes(), source.chars(), length, readPosition);
    Require(status == DT_OK, "the text of a good field reads back",
            Hex(field) + " wrote " + Hex(text) + ", read back with " + std::to_string(status));
    std::vector<unsigned char> expected = field;
    expected.back() = static_cast<unsigned char>((field.back() & 0xF0U) |
                                                 (NegativeSign(Low(field.back())) ? 0xDU : 0xFU));
    target.RequireContents("ASCIIToPacked of PackedToASCII", expected);
}

// The kernel under PackedToASCII: the field's digits in one run, its sign, the
// scale passed on as given, and on a refusal the first bad byte with no
// digit written.
void CheckKernel(const std::vector<unsigned char>& field, std::int32_t scale, unsigned char fill) {
    const auto length = static_cast<std::uint32_t>(field.size());
    const ExactSource source(field);
    const std::size_t count = field.empty() ? 0 : 2 * field.size() - 1;
    WatchedTarget digits(count, fill);
    const zuldt::DecimalResult result =
        zuldt::ConvertPacked(digits.chars(), source.bytes(), length, scale);
    const std::uint32_t bad = BadBytePosition(field);
    Require(result.status == bad, "ConvertPacked refuses the first bad byte, or gives DT_OK",
            Hex(field) + " gave " + std::to_string(result.status));
    if (bad != 0) {
        digits.RequireContents("ConvertPacked", std::vector<unsigned char>(count, fill));
        return;
    }
    const std::string expected = DigitsOf(field);
    digits.RequireContents("ConvertPacked",
                           std::vector<unsigned char>(expected.begin(), expected.end()));
    Require(result.value.digits == digits.chars() && result.value.count == count &&
                result.value.scale == scale &&
                result.value.negative == (!field.empty() && NegativeSign(Low(field.back()))),
            "ConvertPacked gives its digits, their count, the sign and the scale", Hex(field));
}

void CheckFieldToText(const std::vector<unsigned char>& field, std::int32_t decimalPosition,
                      unsigned char fill, char separator) {
    CheckKernel(field, decimalPosition, fill);
    const auto length = static_cast<std::uint32_t>(field.size());
    const ExactSource source(field);
    RequireFastPathMatchesReference(
        "WritePackedText", 2 * std::size_t{length} + 1, fill,
        [&](unsigned char* target, bool fast) {
            char* text = reinterpret_cast<char*>(target);
            return fast ? zuldt::WritePackedText(text, source.bytes(), length, decimalPosition,
                                                 separator)
                        : zuldt::WritePackedTextReference(text, source.bytes(), length,
                                                          decimalPosition, separator);
        });
    RequireFastPathMatchesReference(
        "CheckAndCopyPacked", length, fill, [&](unsigned char* target, bool fast) {
            return fast ? zuldt::CheckAndCopyPacked(target, source.bytes(), length)
                        : zuldt::CheckAndCopyPackedReference(target, source.bytes(), length);
        });
    WatchedTarget target(2 * std::size_t{length} + 1, fill);
    const DataTransformStatus status =
        zulDT_PackedToASCII(target.chars(), source.bytes(), length, decimalPosition);
    const std::uint32_t bad = BadBytePosition(field);
    Require(status == bad, "PackedToASCII returns the first bad byte, or DT_OK",
            Hex(field) + " gave " + std::to_string(status));
    if (bad != 0) {
        target.RequireContents("PackedToASCII", CopiedBefore(field, target.size(), bad, fill));
        return;
    }
    if (length == 0) {
        target.RequireContents("PackedToASCII", std::vector<unsigned char>(target.size(), fill));
        return;
    }
    const std::string text = ExpectedText(field, decimalPosition, separator);
    std::vector<unsigned char> expected(target.size(), fill);
    std::copy(text.begin(), text.end(), expected.begin());
    target.RequireContents("PackedToASCII", expected);

    CheckTextReadsBack(field, text, decimalPosition);

    const unsigned sign = Low(field.back());
    const std::size_t digits = 2 * std::size_t{length} - 1;
    if (digits <= kCobMaxDigits && (sign == 0xA || sign >= 0xC)) {
        const std::string cob = CobPackedToText(
            field.data(), length, HasSeparator(length, decimalPosition) ? decimalPosition : 0);
        const std::string ours = DigitsOf(field);
        Require(cob.substr(1) == ours && (cob[0] == '-') == (text[0] == '-'),
                "the value of a packed field is libcob's",
                Hex(field) + ": ours " + text + ", libcob " + cob);
    }
}

// Text to packed, on any text, then, when accepted, back to text.
void CheckTextToField(const std::string& text, std::uint32_t length, std::int32_t decimalPosition,
                      char separator, unsigned char fill) {
    RequireFieldScanMatchesReference(text + '\0', 2 * std::uint64_t{length}, decimalPosition,
                                     separator);
    const ExactSource source(text + '\0');
    WatchedTarget target(length, fill);
    const DataTransformStatus status =
        zulDT_ASCIIToPacked(target.bytes(), source.chars(), length, decimalPosition);
    const std::size_t lastPosition = text.size() + 1;
    if (status != DT_OK) {
        Require(status == DT_ERR_OVERFLOW || (status >= 1 && status <= lastPosition),
                "ASCIIToPacked refuses with DT_ERR_OVERFLOW or a position within the text",
                Hex(text) + " gave " + std::to_string(status));
        target.RequireContents("ASCIIToPacked refusing", std::vector<unsigned char>(length, 0x00));
        if (status != DT_ERR_OVERFLOW) {
            // The scan reads nothing after the character it refuses.
            const std::string terminated = text + '\0';
            const ExactSource prefix(
                terminated.substr(0, CharactersReadBeforeRefusal(terminated, status)));
            WatchedTarget again(length, fill);
            Require(zulDT_ASCIIToPacked(again.bytes(), prefix.chars(), length, decimalPosition) ==
                        status,
                    "a refusal reads nothing after the refused character", Hex(text));
        }
        return;
    }
    const std::vector<unsigned char> field = target.contents();
    target.RequireSentinels("ASCIIToPacked");
    Require(BadBytePosition(field) == 0 && (Low(field.back()) == 0xF || Low(field.back()) == 0xD),
            "ASCIIToPacked writes a good field with sign F or D",
            Hex(text) + " gave " + Hex(field));
    const Number number =
        ValueOfAcceptedText(text, separator, decimalPosition != 0, "ASCIIToPacked");
    Require(WithoutLeadingZeros(DigitsOf(field)) == number.Magnitude() &&
                (Low(field.back()) == 0xD) == number.negative,
            "the field holds the accepted text's number", Hex(text) + " gave " + Hex(field));

    // And back: the normalised number, the sign written for -0 too.
    WatchedTarget back(2 * std::size_t{length} + 1, fill);
    Require(zulDT_PackedToASCII(back.chars(), field.data(), length, decimalPosition) == DT_OK,
            "a written field reads as text", Hex(field));
    const std::string written =
        back.text(HasSeparator(length, decimalPosition) ? 2 * length + 1 : 2 * length);
    Require(written == ExpectedText(field, decimalPosition, separator),
            "the field reads back as the normalised number", Hex(text) + " gave " + written);

    const std::int32_t fraction = decimalPosition > 0 ? decimalPosition : 0;
    if (number.digits.size() <= kCobMaxDigits && 2 * std::size_t{length} - 1 <= kCobMaxDigits) {
        std::vector<unsigned char> cob =
            CobTextToPacked(number.negative, number.digits, fraction, length);
        // libcob writes C for a non-negative sign, and may drop the sign of
        // a zero; the digits and the sign of a nonzero value must agree.
        std::vector<unsigned char> ours = field;
        const bool zero = number.Magnitude().empty();
        if (zero || Low(cob.back()) == 0xC) {
            cob.back() = static_cast<unsigned char>(cob.back() & 0xF0U);
            ours.back() = static_cast<unsigned char>(ours.back() & 0xF0U);
            if (!zero) {
                Require(Low(field.back()) == 0xF, "libcob and we agree on the sign", Hex(text));
            }
        }
        Require(cob == ours, "the field for an accepted text is libcob's",
                Hex(text) + ": ours " + Hex(field) + ", libcob " + Hex(cob));
    }
}

void CheckWellFormedText(Input& input, std::uint32_t length, std::int32_t decimalPosition,
                         char separator, unsigned char fill) {
    const WellFormedText made =
        MakeWellFormedText(input, decimalPosition, 2 * length + 2, separator);
    const ExactSource source(made.text + '\0');
    WatchedTarget target(length, fill);
    const DataTransformStatus status =
        zulDT_ASCIIToPacked(target.bytes(), source.chars(), length, decimalPosition);
    const bool fits = made.significantDigits <= 2 * std::size_t{length} - 1;
    Require(status == (fits ? DT_OK : DT_ERR_OVERFLOW),
            "a well-formed text is accepted when its digits fit, else DT_ERR_OVERFLOW",
            Hex(made.text) + " into " + std::to_string(length) + " bytes gave " +
                std::to_string(status));
    if (fits) {
        CheckTextToField(made.text, length, decimalPosition, separator, fill);
    }
}

void CheckNullPointers() {
    unsigned char bytes[4] = {0x12, 0x3C, 0xEE, 0xEE};
    char text[4] = {'1', 0, 0, 0};
    Require(zulDT_PackedToPacked(nullptr, bytes, 2) == DT_ERR_NULL_POINTER &&
                zulDT_ASCIIPackedToPacked(bytes, nullptr, 2) == DT_ERR_NULL_POINTER &&
                zulDT_PackedToASCIIPacked(nullptr, nullptr, 0) == DT_ERR_NULL_POINTER &&
                zulDT_PackedToASCII(nullptr, bytes, 2, 1) == DT_ERR_NULL_POINTER &&
                zulDT_ASCIIToPacked(bytes, nullptr, 2, 0) == DT_ERR_NULL_POINTER &&
                zulDT_ASCIIToPacked(nullptr, text, 2, 0) == DT_ERR_NULL_POINTER,
            "a null pointer gives DT_ERR_NULL_POINTER");
    Require(bytes[0] == 0x12 && bytes[1] == 0x3C && bytes[2] == 0xEE,
            "a null pointer writes nothing");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    LoadModule();
    CobInit();
    CheckNullPointers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    const std::uint32_t length = input.Byte() % (kMaxLength + 1);
    const std::int32_t decimalPosition =
        static_cast<std::int32_t>(input.Byte() % (2 * length + 6)) - 3;
    const std::uint8_t mode = input.Byte();
    const unsigned char fill = input.Byte();
    const char separator = SeparatorFor(mode);
    UseSeparator(separator);

    std::vector<unsigned char> field = input.Take(length);
    if ((mode & 0x10U) != 0) {
        // Mostly good fields: every digit nibble brought into 0 to 9.
        for (std::size_t k = 0; k < field.size(); ++k) {
            const unsigned high = High(field[k]) % 10U;
            const unsigned low = k + 1 == field.size() ? Low(field[k]) : Low(field[k]) % 10U;
            field[k] = static_cast<unsigned char>(high << 4U | low);
        }
    }
    CheckFieldCopies(field, fill);
    CheckFieldToText(field, decimalPosition, fill, separator);
    if (length == 0) {
        return 0;
    }
    if ((mode & 0x20U) != 0) {
        CheckWellFormedText(input, length, decimalPosition, separator, fill);
    } else {
        CheckTextToField(TerminatedText(input.Rest()), length, decimalPosition, separator, fill);
    }
    return 0;
}
