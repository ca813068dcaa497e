// SPDX-License-Identifier: MIT
// The one grammar that every text-to-number conversion reads its text with: a
// signed decimal number among blanks, checked in one pass and written out in
// normalised form (an optional "-", the significant digits without leading
// zeros and, in the separator form, the separator at its place among them).
#pragma once

#include <cstddef>
#include <cstdint>

#include <zuldt.h>

namespace zuldt {

// Where the digits of an accepted text stand, most significant first: the
// integer digits and the fraction digits, each an unbroken run of digit
// characters, in the caller's text when the scan met them there in one run
// each (the common case, which spares reading back what was just written),
// else in the normalised text.
struct DigitRuns {
    const char* integer;
    std::size_t integerCount;
    const char* fraction;
    std::size_t fractionCount;
};

// What a scan into a caller's buffer gives: the status and, on DT_OK, where
// the NUL that ends the normalised text was written, so that nobody has to
// look for it again, and the runs of its digits.
struct NormalisedText {
    DataTransformStatus status;
    char* end;
    DigitRuns digits;
};

// The integer form. Reads `text` up to its first NUL, or, with
// `countEveryPosition` set, at most `width` characters, so that a
// fixed-width field needs no terminator. Without it only significant digits
// count toward `width`. Ends with DT_ERR_OVERFLOW as soon as the `width`-th
// significant digit is read, and reads nothing after the character that
// ends the scan. A separator is an offending character here.
//
// `out` receives the normalised text and needs `width` + 1 bytes; it gets its
// NUL only on DT_OK. Zero normalises to the empty text, or to "-" alone.
// The status is DT_OK, DT_ERR_OVERFLOW or the 1-based position of the
// offending character. Callers pass a `width` of at least 2.
NormalisedText ScanIntegerText(char* out, const char* text, std::int32_t width,
                               bool countEveryPosition) noexcept;

// The separator form: `text` must carry `separator` followed by exactly
// `decimalPosition` digits (none when it is negative); `decimalPosition` is
// not 0. Significant digits and a sign count toward `digitLimit` + 1
// positions; once they are reached, or at the NUL, the scan ends, with
// DT_ERR_OVERFLOW when `digitLimit` or more significant digits were read.
// Nothing after the character that ends the scan is read.
//
// `out` receives the normalised text and needs `digitLimit` + 2 bytes; it gets
// its NUL only on DT_OK. The separator ends the leading zeros: 0,50 gives ,50.
// The status is DT_OK, DT_ERR_OVERFLOW or the 1-based position of the
// offending character. Callers pass a `digitLimit` of at least 2.
NormalisedText ScanDecimalText(char* out, const char* text, std::int32_t digitLimit,
                               std::int32_t decimalPosition, char separator) noexcept;

// The form that a field writer's `decimalPosition` selects: the integer form
// for 0, else the separator form, at the field's digit limit (2 x length for
// packed, length + 1 for zoned). A limit beyond the scanner's signed 32-bit
// parameter is held at INT32_MAX: the field then holds at least as many
// digits as the scan can accept. `out` needs the bytes the selected form
// needs at the full limit.
NormalisedText ScanFieldText(char* out, const char* text, std::uint64_t digitLimit,
                             std::int32_t decimalPosition, char separator) noexcept;

// A fixed-width field read as a number while it is scanned.
struct ScannedInteger {
    DataTransformStatus status;
    bool negative;  // the text carried "-"
    std::uint64_t magnitude;
};

// ScanIntegerText with `countEveryPosition` set, giving on DT_OK the number
// that the normalised text holds instead of the text: the empty text and a
// lone "-" are 0. Status and positions are those of ScanIntegerText. A
// `width` of at most 20 keeps every accepted magnitude within 64 bits.
ScannedInteger ScanFixedWidthInteger(const char* text, std::int32_t width) noexcept;

}  // namespace zuldt
