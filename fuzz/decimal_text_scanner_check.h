// SPDX-License-Identifier: MIT
// The decimal text scanner's fast path against its plain reference path on
// the texts the writers are given: the same status and, on DT_OK, the same
// normalised text, the end it reports at that text's NUL, and digit runs
// that hold its digits. Each path reads its own copy of the text, which ends
// where the text may be read.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <zuldt.h>

#include "fuzz_support.h"
#include "text/decimal_text_scanner.h"
#include "text/decimal_text_scanner_reference.h"

namespace zuldt_fuzz {

// The integer run and the fraction run, one after the other, are the digits
// of the normalised text after a leading "-".
inline void RequireRunsHoldTheDigits(const zuldt::NormalisedText& scan, const char* normalised,
                                     bool separatorForm, char separator, const std::string& text) {
    std::string integer = normalised[0] == '-' ? normalised + 1 : normalised;
    std::string fraction;
    const std::size_t at = separatorForm ? integer.find(separator) : std::string::npos;
    if (at != std::string::npos) {
        fraction = integer.substr(at + 1);
        integer.resize(at);
    }
    Require(std::string(scan.digits.integer, scan.digits.integerCount) == integer &&
                std::string(scan.digits.fraction, scan.digits.fractionCount) == fraction,
            "the scanner's digit runs hold the digits of its normalised text", Hex(text));
}

inline void RequireSameScan(const zuldt::NormalisedText& fast, const std::vector<char>& fastOut,
                            DataTransformStatus referenceStatus,
                            const std::vector<char>& referenceOut, bool separatorForm,
                            char separator, const std::string& text) {
    Require(fast.status == referenceStatus, "the scanner's fast path gives the reference's status",
            Hex(text) + ": " + std::to_string(fast.status) + " against " +
                std::to_string(referenceStatus));
    if (referenceStatus != DT_OK) {
        return;
    }
    const std::size_t length = std::strlen(referenceOut.data());
    Require(std::strcmp(fastOut.data(), referenceOut.data()) == 0 &&
                fast.end == fastOut.data() + length,
            "the scanner's fast path writes the reference's normalised text and ends at its NUL",
            Hex(text));
    RequireRunsHoldTheDigits(fast, fastOut.data(), separatorForm, separator, text);
}

// A field writer's scan: `text` is NUL-terminated, the limit that of the
// field.
inline void RequireFieldScanMatchesReference(const std::string& text, std::uint64_t digitLimit,
                                             std::int32_t decimalPosition, char separator) {
    const ExactSource fastText(text);
    const ExactSource referenceText(text);
    std::vector<char> fastOut(digitLimit + 2, '\x7F');
    std::vector<char> referenceOut(digitLimit + 2, '\x7F');
    const zuldt::NormalisedText fast = zuldt::ScanFieldText(fastOut.data(), fastText.chars(),
                                                            digitLimit, decimalPosition, separator);
    const auto limit = static_cast<std::int32_t>(digitLimit);
    const DataTransformStatus reference =
        decimalPosition == 0
            ? zuldt::ScanIntegerTextReference(referenceOut.data(), referenceText.chars(), limit,
                                              false)
            : zuldt::ScanDecimalTextReference(referenceOut.data(), referenceText.chars(), limit,
                                              decimalPosition, separator);
    RequireSameScan(fast, fastOut, reference, referenceOut, decimalPosition != 0, separator, text);
}

// A binary reader's scan of a fixed-width field, which `field` holds up to
// its width or up to a NUL: as text and as a number.
inline void RequireFixedWidthScanMatchesReference(const std::string& field, std::int32_t width) {
    const ExactSource fastText(field);
    const ExactSource valueText(field);
    const ExactSource referenceText(field);
    const auto bytes = static_cast<std::size_t>(width) + 1;
    std::vector<char> fastOut(bytes, '\x7F');
    std::vector<char> referenceOut(bytes, '\x7F');
    const zuldt::NormalisedText fast =
        zuldt::ScanIntegerText(fastOut.data(), fastText.chars(), width, true);
    const DataTransformStatus reference =
        zuldt::ScanIntegerTextReference(referenceOut.data(), referenceText.chars(), width, true);
    RequireSameScan(fast, fastOut, reference, referenceOut, false, '\0', field);

    const zuldt::ScannedInteger read = zuldt::ScanFixedWidthInteger(valueText.chars(), width);
    Require(read.status == reference, "the fixed-width number scan gives the reference's status",
            Hex(field));
    if (reference == DT_OK) {
        const bool negative = referenceOut[0] == '-';
        const std::string digits = referenceOut.data() + (negative ? 1 : 0);
        Require(read.negative == negative &&
                    read.magnitude == (digits.empty() ? 0U : std::stoull(digits)),
                "the fixed-width number scan reads the reference's number", Hex(field));
    }
}

}  // namespace zuldt_fuzz
