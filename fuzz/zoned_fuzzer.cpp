// SPDX-License-Identifier: MIT
// Zoned decimal: the three field checks, zoned to text and text to zoned.
// Each call is checked against the field's own rules, every text the library
// writes is read back, and the digits are compared with libcob's.
#include <zuldt.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cob_oracle.h"
#include "decimal_model.h"
#include "decimal_text_scanner_check.h"
#include "fast_path_check.h"
#include "fuzz_support.h"
#include "zoned/zoned_check_and_copy.h"
#include "zoned/zoned_check_and_copy_reference.h"
#include "zoned/zoned_kernel.h"
#include "zoned/zoned_to_text.h"
#include "zoned/zoned_to_text_reference.h"

namespace {

using namespace zuldt_fuzz;

constexpr std::uint32_t kMaxLength = 40;

unsigned Zone(unsigned char byte) { return byte >> 4U; }
unsigned Digit(unsigned char byte) { return byte & 0x0FU; }
bool NegativeZone(unsigned zone) { return zone == 0xD || zone == 0xB; }

// The position of the first bad byte of a host zoned field, 0 when good:
// F0 to F9 before the last byte, any zone on a digit in the last.
std::uint32_t BadBytePosition(const std::vector<unsigned char>& field) {
    const std::size_t length = field.size();
    for (std::size_t k = 0; k < length; ++k) {
        const bool last = k + 1 == length;
        if ((!last && (field[k] < 0xF0 || field[k] > 0xF9)) || (last && Digit(field[k]) > 9)) {
            return static_cast<std::uint32_t>(k + 1);
        }
    }
    return 0;
}

std::vector<unsigned char> CopiedBefore(const std::vector<unsigned char>& field,
                                        std::size_t regionSize, std::uint32_t position,
                                        unsigned char fill) {
    std::vector<unsigned char> expected(regionSize, fill);
    for (std::size_t k = 0; k + 1 < position; ++k) {
        expected[k] = field[k];
    }
    return expected;
}

std::string DigitsOf(const std::vector<unsigned char>& field) {
    std::string digits;
    for (const unsigned char byte : field) {
        digits += static_cast<char>('0' + Digit(byte));
    }
    return digits;
}

bool HasSeparator(std::uint32_t length, std::int32_t decimalPosition) {
    return decimalPosition >= 1 && static_cast<std::uint32_t>(decimalPosition) <= length;
}

std::string ExpectedText(const std::vector<unsigned char>& field, std::int32_t decimalPosition,
                         char separator) {
    const auto length = static_cast<std::uint32_t>(field.size());
    const std::string digits = DigitsOf(field);
    std::string text(1, NegativeZone(Zone(field.back())) ? '-' : '0');
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (HasSeparator(length, decimalPosition) &&
            i == digits.size() - static_cast<std::size_t>(decimalPosition)) {
            text += separator;
        }
        text += digits[i];
    }
    return text;
}

// The ASCII zoned form of a good host field.
std::vector<unsigned char> AsciiZonedOf(const std::vector<unsigned char>& field) {
    std::vector<unsigned char> ascii(field.size());
    for (std::size_t k = 0; k < field.size(); ++k) {
        ascii[k] = static_cast<unsigned char>(0x30U | Digit(field[k]));
    }
    if (!field.empty() && NegativeZone(Zone(field.back()))) {
        ascii.back() = static_cast<unsigned char>(0xB0U | Digit(field.back()));
    }
    return ascii;
}

// The position of the first bad byte of an ASCII zoned field, 0 when good.
std::uint32_t BadAsciiBytePosition(const std::vector<unsigned char>& field) {
    const std::size_t length = field.size();
    for (std::size_t k = 0; k < length; ++k) {
        const bool digit = field[k] >= 0x30 && field[k] <= 0x39;
        const bool negativeDigit = field[k] >= 0xB0 && field[k] <= 0xB9;
        if (!(digit || (k + 1 == length && negativeDigit))) {
            return static_cast<std::uint32_t>(k + 1);
        }
    }
    return 0;
}

void CheckFieldCopies(const std::vector<unsigned char>& field, unsigned char fill) {
    const auto length = static_cast<std::uint32_t>(field.size());
    const ExactSource source(field);
    const std::uint32_t bad = BadBytePosition(field);
    {
        WatchedTarget target(length, fill);
        const DataTransformStatus status =
            zulDT_ZonedToZoned(target.bytes(), source.bytes(), length);
        Require(status == bad, "ZonedToZoned returns the first bad byte, or DT_OK",
                Hex(field) + " gave " + std::to_string(status));
        target.RequireContents("ZonedToZoned",
                               bad == 0 ? field : CopiedBefore(field, length, bad, fill));
    }
    {
        WatchedTarget target(length, fill);
        const DataTransformStatus status =
            zulDT_ZonedToASCIIZoned(target.bytes(), source.bytes(), length);
        Require(status == bad, "ZonedToASCIIZoned returns the first bad byte, or DT_OK",
                Hex(field) + " gave " + std::to_string(status));
        target.RequireContents("ZonedToASCIIZoned", bad == 0
                                                        ? AsciiZonedOf(field)
                                                        : CopiedBefore(field, length, bad, fill));
        if (bad == 0) {
            // And back: zone F throughout, B kept in the last byte.
            std::vector<unsigned char> expected(length);
            for (std::size_t k = 0; k < length; ++k) {
                expected[k] = static_cast<unsigned char>(0xF0U | Digit(field[k]));
            }
            if (length > 0 && NegativeZone(Zone(field.back()))) {
                expected.back() = static_cast<unsigned char>(0xB0U | Digit(field.back()));
            }
            const std::vector<unsigned char> ascii = target.contents();
            const ExactSource asciiSource(ascii);
            WatchedTarget back(length, fill);
            Require(zulDT_ASCIIZonedToZoned(back.bytes(), asciiSource.bytes(), length) == DT_OK,
                    "an ASCII zoned field that we wrote reads back", Hex(field));
            back.RequireContents("ASCIIZonedToZoned of ZonedToASCIIZoned", expected);
        }
    }
}

void CheckAsciiFieldCopy(const std::vector<unsigned char>& field, unsigned char fill) {
    const auto length = static_cast<std::uint32_t>(field.size());
    const ExactSource source(field);
    const std::uint32_t bad = BadAsciiBytePosition(field);
    WatchedTarget target(length, fill);
    const DataTransformStatus status =
        zulDT_ASCIIZonedToZoned(target.bytes(), source.bytes(), length);
    Require(status == bad, "ASCIIZonedToZoned returns the first bad byte, or DT_OK",
            Hex(field) + " gave " + std::to_string(status));
    std::vector<unsigned char> expected(length, fill);
    const std::size_t converted = bad == 0 ? length : bad - 1;
    for (std::size_t k = 0; k < converted; ++k) {
        expected[k] = field[k] >= 0xB0 ? field[k] : static_cast<unsigned char>(field[k] | 0xC0U);
    }
    target.RequireContents("ASCIIZonedToZoned", expected);
}

void CheckTextReadsBack(const std::vector<unsigned char>& field, const std::string& text,
                        std::int32_t decimalPosition) {
    const auto length = static_cast<std::uint32_t>(field.size());
    const ExactSource source(text + '\0');
    WatchedTarget target(length, 0xEE);
    const std::int32_t readPosition = HasSeparator(length, decimalPosition) ? decimalPosition : 0;
    const DataTransformStatus status =
        zulDT_ASCIIToZoned(target.bytes(), source.chars(), length, readPosition);
    Require(status == DT_OK, "the text of a good field reads back",
            Hex(field) + " wrote " + Hex(text) + ", read back with " + std::to_string(status));
    std::vector<unsigned char> expected(length);
    for (std::size_t k = 0; k < length; ++k) {
        expected[k] = static_cast<unsigned char>(0xF0U | Digit(field[k]));
    }
    if (NegativeZone(Zone(field.back()))) {
        expected.back() = static_cast<unsigned char>(0xD0U | Digit(field.back()));
    }
    target.RequireContents("ASCIIToZoned of ZonedToASCII", expected);
}

// The kernel under ZonedToASCII: the field's digits in one run, its sign, the
// scale passed on as given, and on a refusal the first bad byte with no
// digit written.
void CheckKernel(const std::vector<unsigned char>& field, std::int32_t scale, unsigned char fill) {
    const auto length = static_cast<std::uint32_t>(field.size());
    const ExactSource source(field);
    const std::size_t count = field.empty() ? 0 : field.size();
    WatchedTarget digits(count, fill);
    const zuldt::DecimalResult result =
        zuldt::ConvertZoned(digits.chars(), source.bytes(), length, scale);
    const std::uint32_t bad = BadBytePosition(field);
    Require(result.status == bad, "ConvertZoned refuses the first bad byte, or gives DT_OK",
            Hex(field) + " gave " + std::to_string(result.status));
    if (bad != 0) {
        digits.RequireContents("ConvertZoned", std::vector<unsigned char>(count, fill));
        return;
    }
    const std::string expected = DigitsOf(field);
    digits.RequireContents("ConvertZoned",
                           std::vector<unsigned char>(expected.begin(), expected.end()));
    Require(result.value.digits == digits.chars() && result.value.count == count &&
                result.value.scale == scale &&
                result.value.negative == (!field.empty() && NegativeZone(Zone(field.back()))),
            "ConvertZoned gives its digits, their count, the sign and the scale", Hex(field));
}

void CheckFieldToText(const std::vector<unsigned char>& field, std::int32_t decimalPosition,
                      unsigned char fill, char separator) {
    CheckKernel(field, decimalPosition, fill);
    const auto length = static_cast<std::uint32_t>(field.size());
    const ExactSource source(field);
    RequireFastPathMatchesReference(
        "WriteZonedText", std::size_t{length} + 2, fill, [&](unsigned char* target, bool fast) {
            char* text = reinterpret_cast<char*>(target);
            return fast ? zuldt::WriteZonedText(text, source.bytes(), length, decimalPosition,
                                                separator)
                        : zuldt::WriteZonedTextReference(text, source.bytes(), length,
                                                         decimalPosition, separator);
        });
    RequireFastPathMatchesReference(
        "CheckAndCopyZoned", length, fill, [&](unsigned char* target, bool fast) {
            return fast ? zuldt::CheckAndCopyZoned(target, source.bytes(), length)
                        : zuldt::CheckAndCopyZonedReference(target, source.bytes(), length);
        });
    WatchedTarget target(std::size_t{length} + 2, fill);
    const DataTransformStatus status =
        zulDT_ZonedToASCII(target.chars(), source.bytes(), length, decimalPosition);
    const std::uint32_t bad = BadBytePosition(field);
    Require(status == bad, "ZonedToASCII returns the first bad byte, or DT_OK",
            Hex(field) + " gave " + std::to_string(status));
    if (bad != 0) {
        target.RequireContents("ZonedToASCII", CopiedBefore(field, target.size(), bad, fill));
        return;
    }
    if (length == 0) {
        target.RequireContents("ZonedToASCII", std::vector<unsigned char>(target.size(), fill));
        return;
    }
    const std::string text = ExpectedText(field, decimalPosition, separator);
    std::vector<unsigned char> expected(target.size(), fill);
    std::copy(text.begin(), text.end(), expected.begin());
    target.RequireContents("ZonedToASCII", expected);

    CheckTextReadsBack(field, text, decimalPosition);

    if (length <= kCobMaxDigits) {
        // libcob's unsigned display field is our ASCII zoned form without
        // its sign: the digits must agree.
        std::vector<unsigned char> digits = AsciiZonedOf(field);
        digits.back() = static_cast<unsigned char>(0x30U | Digit(digits.back()));
        const std::string cob =
            CobDigitsToText(digits, HasSeparator(length, decimalPosition) ? decimalPosition : 0);
        Require(cob.substr(1) == DigitsOf(field), "the digits of a zoned field are libcob's",
                Hex(field) + ": ours " + text + ", libcob " + cob);
    }
}

void CheckTextToField(const std::string& text, std::uint32_t length, std::int32_t decimalPosition,
                      char separator, unsigned char fill) {
    RequireFieldScanMatchesReference(text + '\0', std::uint64_t{length} + 1, decimalPosition,
                                     separator);
    const ExactSource source(text + '\0');
    WatchedTarget target(length, fill);
    const DataTransformStatus status =
        zulDT_ASCIIToZoned(target.bytes(), source.chars(), length, decimalPosition);
    const std::size_t lastPosition = text.size() + 1;
    if (status != DT_OK) {
        Require(status == DT_ERR_OVERFLOW || (status >= 1 && status <= lastPosition),
                "ASCIIToZoned refuses with DT_ERR_OVERFLOW or a position within the text",
                Hex(text) + " gave " + std::to_string(status));
        target.RequireContents("ASCIIToZoned refusing", std::vector<unsigned char>(length, 0xF0));
        if (status != DT_ERR_OVERFLOW) {
            const std::string terminated = text + '\0';
            const ExactSource prefix(
                terminated.substr(0, CharactersReadBeforeRefusal(terminated, status)));
            WatchedTarget again(length, fill);
            Require(zulDT_ASCIIToZoned(again.bytes(), prefix.chars(), length, decimalPosition) ==
                        status,
                    "a refusal reads nothing after the refused character", Hex(text));
        }
        return;
    }
    const std::vector<unsigned char> field = target.contents();
    target.RequireSentinels("ASCIIToZoned");
    bool zonesWritten = Zone(field.back()) == 0xF || Zone(field.back()) == 0xD;
    for (std::size_t k = 0; k + 1 < field.size(); ++k) {
        zonesWritten = zonesWritten && Zone(field[k]) == 0xF;
    }
    Require(BadBytePosition(field) == 0 && zonesWritten,
            "ASCIIToZoned writes zone F, and D only in the last byte",
            Hex(text) + " gave " + Hex(field));
    const Number number =
        ValueOfAcceptedText(text, separator, decimalPosition != 0, "ASCIIToZoned");
    Require(WithoutLeadingZeros(DigitsOf(field)) == number.Magnitude() &&
                (Zone(field.back()) == 0xD) == number.negative,
            "the field holds the accepted text's number", Hex(text) + " gave " + Hex(field));

    WatchedTarget back(std::size_t{length} + 2, fill);
    Require(zulDT_ZonedToASCII(back.chars(), field.data(), length, decimalPosition) == DT_OK,
            "a written field reads as text", Hex(field));
    const std::string written =
        back.text(length + (HasSeparator(length, decimalPosition) ? 2U : 1U));
    Require(written == ExpectedText(field, decimalPosition, separator),
            "the field reads back as the normalised number", Hex(text) + " gave " + written);

    if (number.digits.size() <= kCobMaxDigits && length <= kCobMaxDigits) {
        const std::int32_t fraction = decimalPosition > 0 ? decimalPosition : 0;
        const std::vector<unsigned char> cob =
            CobTextToDigits(number.negative, number.digits, fraction, length);
        std::vector<unsigned char> ours = AsciiZonedOf(field);
        ours.back() = static_cast<unsigned char>(0x30U | Digit(ours.back()));
        Require(cob == ours, "the digits of the field for an accepted text are libcob's",
                Hex(text) + ": ours " + Hex(field) + ", libcob " + Hex(cob));
    }
}

void CheckWellFormedText(Input& input, std::uint32_t length, std::int32_t decimalPosition,
                         char separator, unsigned char fill) {
    const WellFormedText made = MakeWellFormedText(input, decimalPosition, length + 2, separator);
    const ExactSource source(made.text + '\0');
    WatchedTarget target(length, fill);
    const DataTransformStatus status =
        zulDT_ASCIIToZoned(target.bytes(), source.chars(), length, decimalPosition);
    const bool fits = made.significantDigits <= length;
    Require(status == (fits ? DT_OK : DT_ERR_OVERFLOW),
            "a well-formed text is accepted when its digits fit, else DT_ERR_OVERFLOW",
            Hex(made.text) + " into " + std::to_string(length) + " bytes gave " +
                std::to_string(status));
    if (fits) {
        CheckTextToField(made.text, length, decimalPosition, separator, fill);
    }
}

void CheckNullPointers() {
    unsigned char bytes[4] = {0xF1, 0xD2, 0xEE, 0xEE};
    char text[4] = {'1', 0, 0, 0};
    Require(zulDT_ZonedToZoned(nullptr, bytes, 2) == DT_ERR_NULL_POINTER &&
                zulDT_ZonedToASCIIZoned(bytes, nullptr, 2) == DT_ERR_NULL_POINTER &&
                zulDT_ASCIIZonedToZoned(nullptr, nullptr, 0) == DT_ERR_NULL_POINTER &&
                zulDT_ZonedToASCII(nullptr, bytes, 2, 1) == DT_ERR_NULL_POINTER &&
                zulDT_ASCIIToZoned(bytes, nullptr, 2, 0) == DT_ERR_NULL_POINTER &&
                zulDT_ASCIIToZoned(nullptr, text, 2, 0) == DT_ERR_NULL_POINTER,
            "a null pointer gives DT_ERR_NULL_POINTER");
    Require(bytes[0] == 0xF1 && bytes[1] == 0xD2 && bytes[2] == 0xEE,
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
    const std::int32_t decimalPosition = static_cast<std::int32_t>(input.Byte() % (length + 6)) - 3;
    const std::uint8_t mode = input.Byte();
    const unsigned char fill = input.Byte();
    const char separator = SeparatorFor(mode);
    UseSeparator(separator);

    std::vector<unsigned char> field = input.Take(length);
    if ((mode & 0x10U) != 0) {
        // Mostly good fields: zone F before the last byte, digits 0 to 9.
        for (std::size_t k = 0; k < field.size(); ++k) {
            const unsigned zone = k + 1 == field.size() ? Zone(field[k]) : 0xFU;
            field[k] = static_cast<unsigned char>(zone << 4U | Digit(field[k]) % 10U);
        }
    }
    CheckFieldCopies(field, fill);
    CheckFieldToText(field, decimalPosition, fill, separator);

    std::vector<unsigned char> ascii = field;
    if ((mode & 0x40U) != 0) {
        for (std::size_t k = 0; k < ascii.size(); ++k) {
            const unsigned zone = k + 1 == ascii.size() && (ascii[k] & 0x80U) != 0 ? 0xBU : 0x3U;
            ascii[k] = static_cast<unsigned char>(zone << 4U | Digit(ascii[k]) % 10U);
        }
    }
    CheckAsciiFieldCopy(ascii, fill);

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
