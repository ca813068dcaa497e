// SPDX-License-Identifier: MIT
#include "text/decimal_text_scanner.h"

#include <cstddef>
#include <cstdint>

namespace zuldt {

namespace {

constexpr bool IsDigit(unsigned char character) noexcept {
    return static_cast<unsigned char>(character - '0') <= 9U;
}

constexpr bool IsSign(unsigned char character) noexcept {
    return character == '+' || character == '-';
}

// The same test in one comparison, which the compiler cannot turn into a
// branch: "+" and "-" differ only in the bit of value 2.
constexpr bool IsSignWithoutBranch(unsigned char character) noexcept {
    return ((static_cast<unsigned>(character) - static_cast<unsigned>('+')) & ~2U) == 0U;
}

// Where the normalised text goes: written out for the field writers...
class TextSink {
public:
    explicit TextSink(char* out) noexcept : out_(out) {}
    void Minus() noexcept { *out_++ = '-'; }
    // The "-" goes in whether or not it stays: the next piece overwrites it
    // when the text had none, and the buffer always has room for it.
    void MinusIf(bool minus) noexcept {
        *out_ = '-';
        out_ += minus ? 1 : 0;
    }
    void Digit(unsigned char digit) noexcept { *out_++ = static_cast<char>(digit); }
    void Separator(char separator) noexcept { *out_++ = separator; }
    void Terminate() noexcept { *out_ = '\0'; }
    char* end() const noexcept { return out_; }

private:
    char* out_;
};

// ... or read as a number on the way, for the binary fields, which need the
// value and not the text.
class ValueSink {
public:
    void Minus() noexcept { negative_ = true; }
    void MinusIf(bool minus) noexcept { negative_ = minus; }
    void Digit(unsigned char digit) noexcept {
        magnitude_ = magnitude_ * 10U + static_cast<std::uint64_t>(digit - '0');
    }
    static void Terminate() noexcept {}
    bool negative() const noexcept { return negative_; }
    std::uint64_t magnitude() const noexcept { return magnitude_; }

private:
    bool negative_ = false;
    std::uint64_t magnitude_ = 0;
};

// A run of digits from `i` up to `end` at most, each character loaded once;
// the index after the run. Four characters go for each test of the bound,
// each judged only after the one before it proved a digit, so nothing after
// the run's end is read.
template <typename Sink>
std::int64_t TakeDigitRun(const unsigned char* text, std::int64_t i, std::int64_t end,
                          Sink& sink) noexcept {
    for (; end - i >= 4; i += 4) {
        for (std::int64_t k = 0; k < 4; ++k) {
            const unsigned char c = text[i + k];
            if (!IsDigit(c)) {
                return i + k;
            }
            sink.Digit(c);
        }
    }
    for (; i < end; ++i) {
        const unsigned char c = text[i];
        if (!IsDigit(c)) {
            break;
        }
        sink.Digit(c);
    }
    return i;
}

// The state of the integer form's character-by-character loop, which reads
// every text that the common shapes do not take.
struct IntegerScan {
    const unsigned char* next;  // the character to read next
    std::int64_t countedPositions;
    std::int64_t digitCount;
    std::uint32_t firstTrailingBlank;  // 0: none recorded
    bool digitSeen;
    bool signClosed;
    bool leading;
};

template <typename Sink>
DataTransformStatus EndScan(std::int64_t digitCount, std::int32_t limit, Sink& sink) noexcept {
    if (digitCount >= limit) {
        return DT_ERR_OVERFLOW;
    }
    sink.Terminate();
    return DT_OK;
}

// Positions are counted in 32 bits like the status that carries them; the
// limits are compared in 64 bits, so that `digitLimit` + 1 cannot wrap.
template <bool kCountEveryPosition, typename Sink>
DataTransformStatus FinishIntegerScan(IntegerScan& scan, const unsigned char* text,
                                      std::int32_t width, Sink& sink) noexcept {
    constexpr std::int64_t kOtherPositionCost = kCountEveryPosition ? 1 : 0;
    for (; scan.countedPositions < width; ++scan.next) {
        const unsigned char c = *scan.next;
        const auto position = static_cast<std::uint32_t>(scan.next - text) + 1U;
        if (c == '\0') {
            if (!scan.digitSeen) {
                return position;
            }
            break;
        }
        if (c == ' ') {
            if (scan.digitSeen && scan.firstTrailingBlank == 0) {
                scan.firstTrailingBlank = position;
            }
            scan.countedPositions += kOtherPositionCost;
        } else if (c == '0' && scan.leading) {
            scan.digitSeen = true;
            scan.signClosed = true;
            scan.countedPositions += kOtherPositionCost;
        } else if (IsDigit(c)) {
            // A digit after the blank that ended the number: the blank is at fault.
            if (scan.firstTrailingBlank != 0) {
                return scan.firstTrailingBlank;
            }
            sink.Digit(c);
            scan.digitSeen = true;
            scan.signClosed = true;
            scan.leading = false;
            ++scan.digitCount;
            ++scan.countedPositions;
        } else if (IsSign(c)) {
            if (scan.signClosed) {
                return position;
            }
            if (c == '-') {
                sink.Minus();
            }
            scan.signClosed = true;
            scan.countedPositions += kOtherPositionCost;
        } else {
            return position;
        }
    }
    return EndScan(scan.digitCount, width, sink);
}

// What a scan found besides its status: how many significant digits it read
// in all, and the runs of digits that the straight runs met in the text.
// When the two counts agree, every digit stands in those runs.
struct ScanOutcome {
    DataTransformStatus status;
    std::int64_t digitCount;
    const unsigned char* integer;
    std::int64_t integerCount;
    const unsigned char* fraction;
    std::int64_t fractionCount;
};

// Every text the common shapes below do not take, read by the general loop
// from its first character, so that its positions and its normalised text
// are the loop's own. Kept out of line: the common shapes then need few
// registers.
template <bool kCountEveryPosition, typename Sink>
[[gnu::noinline]] ScanOutcome IntegerFromStart(const unsigned char* text, std::int32_t width,
                                               Sink& result) noexcept {
    ScanOutcome outcome{DT_OK, 0, text, 0, text, 0};
    IntegerScan scan{text, 0, 0, 0, false, false, true};
    outcome.status = FinishIntegerScan<kCountEveryPosition>(scan, text, width, result);
    outcome.digitCount = scan.digitCount;
    return outcome;
}

// The common shapes in straight runs: blanks, a sign, blanks, leading zeros,
// significant digits, blanks, the end. With every position counting, the
// field ends after `width` characters and the counted positions are the
// characters read; without, only the significant digits count, so nothing
// before them can reach the limit. Anything else goes to the general loop:
// the runs read nothing the loop would not read. They work on a copy of the
// sink that the compiler keeps in registers: a digit stored through it
// cannot be taken to overwrite the sink itself.
template <bool kCountEveryPosition, typename Sink>
ScanOutcome ScanInteger(const unsigned char* text, std::int32_t width, Sink& result) noexcept {
    if (width >= 2) {
        const auto room = [width](std::int64_t at) { return !kCountEveryPosition || at < width; };
        Sink sink = result;
        std::int64_t i = 0;
        while (room(i) && text[i] == ' ') {
            ++i;
        }
        // Callers mix signed and unsigned texts, and texts with and without
        // a leading zero, at random: the sign and the first zero are taken
        // without a branch on them.
        if (room(i)) {
            sink.MinusIf(text[i] == '-');
            i += IsSignWithoutBranch(text[i]) ? 1 : 0;
        }
        while (room(i) && text[i] == ' ') {
            ++i;
        }
        bool digitSeen = false;
        if (room(i)) {
            digitSeen = text[i] == '0';
            i += digitSeen ? 1 : 0;
            while (room(i) && text[i] == '0') {
                ++i;
            }
        }
        const std::int64_t first = i;
        if (room(i)) {
            i = TakeDigitRun(text, i, kCountEveryPosition ? width : first + width, sink);
        }
        const std::int64_t digits = i - first;
        digitSeen = digitSeen || digits != 0;
        // Blanks after the number, up to the end of the text or the field.
        if (digitSeen && (kCountEveryPosition || digits < width)) {
            while (room(i) && text[i] == ' ') {
                ++i;
            }
        }
        const std::int64_t counted = kCountEveryPosition ? i : digits;
        if (counted >= width || (text[i] == '\0' && digitSeen)) {
            const ScanOutcome outcome{EndScan(digits, width, sink), digits, text + first, digits,
                                      text + first + digits,        0};
            result = sink;
            return outcome;
        }
    }
    return IntegerFromStart<kCountEveryPosition>(text, width, result);
}

// The same for the separator form.
struct DecimalScan {
    const unsigned char* next;  // the character to read next
    std::int64_t countedPositions;
    std::int64_t digitCount;
    std::int32_t fractionDigitsLeft;
    bool digitSeen;
    bool signClosed;
    bool leading;
    bool separatorSeen;
};

// The separator is tested after the blank and the digits and before the
// sign, so a separator byte that is also one of those keeps their class.
DataTransformStatus FinishDecimalScan(DecimalScan& scan, const unsigned char* text,
                                      std::int32_t digitLimit, char separator,
                                      TextSink& sink) noexcept {
    const auto separatorByte = static_cast<unsigned char>(separator);
    const std::int64_t positionLimit = std::int64_t{digitLimit} + 1;
    for (; scan.countedPositions < positionLimit; ++scan.next) {
        const unsigned char c = *scan.next;
        const auto position = static_cast<std::uint32_t>(scan.next - text) + 1U;
        const bool fractionComplete = scan.separatorSeen && scan.fractionDigitsLeft <= 0;
        if (c == '\0') {
            if (!scan.digitSeen || !fractionComplete) {
                return position;
            }
            break;
        }
        if (c == ' ') {
            if (scan.digitSeen && !fractionComplete) {
                return position;
            }
        } else if (c == '0' && scan.leading) {
            scan.digitSeen = true;
            scan.signClosed = true;
        } else if (IsDigit(c)) {
            if (scan.separatorSeen) {
                if (scan.fractionDigitsLeft <= 0) {
                    return position;
                }
                --scan.fractionDigitsLeft;
            }
            sink.Digit(c);
            scan.digitSeen = true;
            scan.signClosed = true;
            scan.leading = false;
            ++scan.digitCount;
            ++scan.countedPositions;
        } else if (c == separatorByte) {
            if (scan.separatorSeen) {
                return position;
            }
            sink.Separator(separator);
            scan.separatorSeen = true;
            scan.digitSeen = true;
            scan.signClosed = true;
            scan.leading = false;
        } else if (IsSign(c)) {
            if (scan.signClosed) {
                return position;
            }
            if (c == '-') {
                sink.Minus();
            }
            scan.signClosed = true;
            ++scan.countedPositions;
        } else {
            return position;
        }
    }
    return EndScan(scan.digitCount, digitLimit, sink);
}

const unsigned char* Bytes(const char* text) noexcept {
    return reinterpret_cast<const unsigned char*>(text);
}

const char* Chars(const unsigned char* text) noexcept {
    return reinterpret_cast<const char*>(text);
}

// The runs of digits of an accepted text: those the straight runs met when
// they hold every digit, else the pieces of the normalised text in `out`
// around its separator, a leading "-" left out as the writers leave it out.
NormalisedText WithDigitRuns(const ScanOutcome& outcome, const char* out, char* end,
                             bool separatorForm, char separator) noexcept {
    NormalisedText text{outcome.status, end, {}};
    if (outcome.status != DT_OK) {
        return text;
    }
    if (outcome.digitCount == outcome.integerCount + outcome.fractionCount) {
        text.digits = {Chars(outcome.integer), static_cast<std::size_t>(outcome.integerCount),
                       Chars(outcome.fraction), static_cast<std::size_t>(outcome.fractionCount)};
        return text;
    }
    const char* first = out + (out[0] == '-' ? 1 : 0);
    const char* at = first;
    while (separatorForm && at != end && *at != separator) {
        ++at;
    }
    if (!separatorForm || at == end) {
        text.digits = {first, static_cast<std::size_t>(end - first), end, 0};
        return text;
    }
    text.digits = {first, static_cast<std::size_t>(at - first), at + 1,
                   static_cast<std::size_t>(end - (at + 1))};
    return text;
}

// The two forms as this file's own routines, so that the field writers' scan
// reaches them without a further call: the exported names below may be
// interposed, and the compiler does not inline across them.
NormalisedText IntegerTextInto(char* out, const char* text, std::int32_t width,
                               bool countEveryPosition) noexcept {
    TextSink sink(out);
    const ScanOutcome outcome = countEveryPosition ? ScanInteger<true>(Bytes(text), width, sink)
                                                   : ScanInteger<false>(Bytes(text), width, sink);
    return WithDigitRuns(outcome, out, sink.end(), false, '\0');
}

// Every text the common shape below does not take, read by the general loop
// from its first character, so that its positions and its normalised text
// are the loop's own. Kept out of line: the common shape then needs few
// registers.
[[gnu::noinline]] NormalisedText DecimalTextFromStart(char* out, const unsigned char* text,
                                                      std::int32_t digitLimit,
                                                      std::int32_t decimalPosition,
                                                      char separator) noexcept {
    TextSink sink(out);
    DecimalScan scan{text, 0, 0, decimalPosition, false, false, true, false};
    ScanOutcome outcome{DT_OK, 0, text, 0, text, 0};
    outcome.status = FinishDecimalScan(scan, text, digitLimit, separator, sink);
    outcome.digitCount = scan.digitCount;
    return WithDigitRuns(outcome, out, sink.end(), true, separator);
}

// A separator that is also a blank, a digit, a sign or the end keeps that
// other class, which only the general loop gives it.
constexpr bool IsPlainSeparator(unsigned char separator) noexcept {
    return separator != '\0' && separator != ' ' && !IsDigit(separator) && !IsSign(separator);
}

// The common shape in straight runs: blanks, a sign, blanks, leading zeros,
// integer digits, the separator, exactly `decimalPosition` fraction digits,
// the end. Only digits and the sign count toward the limit, and a shape
// that would reach it goes to the general loop, as does anything else the
// runs do not expect: the runs read nothing the loop would not read.
NormalisedText DecimalTextInto(char* out, const char* chars, std::int32_t digitLimit,
                               std::int32_t decimalPosition, char separator) noexcept {
    const unsigned char* text = Bytes(chars);
    const auto separatorByte = static_cast<unsigned char>(separator);
    if (digitLimit >= 2 && decimalPosition > 0 && IsPlainSeparator(separatorByte)) {
        const std::int64_t positionLimit = std::int64_t{digitLimit} + 1;
        std::int64_t i = 0;
        while (text[i] == ' ') {
            ++i;
        }
        // Callers mix signed and unsigned texts, and texts with and without
        // a leading zero, at random: the sign and the first zero are taken
        // without a branch on them.
        const std::int64_t sign = IsSignWithoutBranch(text[i]) ? 1 : 0;
        TextSink sink(out);
        sink.MinusIf(text[i] == '-');
        i += sign;
        while (text[i] == ' ') {
            ++i;
        }
        i += text[i] == '0' ? 1 : 0;
        while (text[i] == '0') {
            ++i;
        }
        const std::int64_t first = i;
        i = TakeDigitRun(text, i, first + (positionLimit - sign), sink);
        const std::int64_t integerCount = i - first;
        if (positionLimit - sign - integerCount > decimalPosition && text[i] == separatorByte) {
            sink.Separator(separator);
            const std::int64_t fractionFirst = i + 1;
            const std::int64_t fractionEnd = fractionFirst + decimalPosition;
            i = TakeDigitRun(text, fractionFirst, fractionEnd, sink);
            if (i == fractionEnd && text[i] == '\0') {
                const DataTransformStatus status =
                    EndScan(integerCount + decimalPosition, digitLimit, sink);
                if (status != DT_OK) {
                    return {status, sink.end(), {}};
                }
                return {DT_OK,
                        sink.end(),
                        {Chars(text + first), static_cast<std::size_t>(integerCount),
                         Chars(text + fractionFirst), static_cast<std::size_t>(decimalPosition)}};
            }
        }
    }
    return DecimalTextFromStart(out, text, digitLimit, decimalPosition, separator);
}

}  // namespace

NormalisedText ScanIntegerText(char* out, const char* text, std::int32_t width,
                               bool countEveryPosition) noexcept {
    return IntegerTextInto(out, text, width, countEveryPosition);
}

NormalisedText ScanDecimalText(char* out, const char* text, std::int32_t digitLimit,
                               std::int32_t decimalPosition, char separator) noexcept {
    return DecimalTextInto(out, text, digitLimit, decimalPosition, separator);
}

NormalisedText ScanFieldText(char* out, const char* text, std::uint64_t digitLimit,
                             std::int32_t decimalPosition, char separator) noexcept {
    const std::int32_t limit = digitLimit > static_cast<std::uint64_t>(INT32_MAX)
                                   ? INT32_MAX
                                   : static_cast<std::int32_t>(digitLimit);
    return decimalPosition == 0 ? IntegerTextInto(out, text, limit, false)
                                : DecimalTextInto(out, text, limit, decimalPosition, separator);
}

ScannedInteger ScanFixedWidthInteger(const char* text, std::int32_t width) noexcept {
    ValueSink sink;
    const DataTransformStatus status = ScanInteger<true>(Bytes(text), width, sink).status;
    return {status, sink.negative(), sink.magnitude()};
}

}  // namespace zuldt
