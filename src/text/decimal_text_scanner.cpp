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

template <typename Sink>
DataTransformStatus EndScan(std::int64_t digitCount, std::int32_t limit, Sink& sink) noexcept {
    if (digitCount >= limit) {
        return DT_ERR_OVERFLOW;
    }
    sink.Terminate();
    return DT_OK;
}

// The integer form a character at a time, from the first: it reads every
// text that the common shapes below do not take. Kept out of line, so that
// the common shapes need few registers. Positions are counted in 32 bits
// like the status that carries them.
template <bool kCountEveryPosition, typename Sink>
[[gnu::noinline]] DataTransformStatus ScanIntegerByCharacter(const unsigned char* text,
                                                             std::int32_t width,
                                                             Sink& sink) noexcept {
    constexpr std::int64_t kOtherPositionCost = kCountEveryPosition ? 1 : 0;
    std::int64_t countedPositions = 0;
    std::int64_t digitCount = 0;
    std::uint32_t firstTrailingBlank = 0;  // 0: none recorded
    bool digitSeen = false;
    bool signClosed = false;
    bool leading = true;
    for (const unsigned char* next = text; countedPositions < width; ++next) {
        const unsigned char c = *next;
        const auto position = static_cast<std::uint32_t>(next - text) + 1U;
        if (c == '\0') {
            if (!digitSeen) {
                return position;
            }
            break;
        }
        if (c == ' ') {
            if (digitSeen && firstTrailingBlank == 0) {
                firstTrailingBlank = position;
            }
            countedPositions += kOtherPositionCost;
        } else if (c == '0' && leading) {
            digitSeen = true;
            signClosed = true;
            countedPositions += kOtherPositionCost;
        } else if (IsDigit(c)) {
            // A digit after the blank that ended the number: the blank is at fault.
            if (firstTrailingBlank != 0) {
                return firstTrailingBlank;
            }
            sink.Digit(c);
            digitSeen = true;
            signClosed = true;
            leading = false;
            ++digitCount;
            ++countedPositions;
        } else if (IsSign(c)) {
            if (signClosed) {
                return position;
            }
            if (c == '-') {
                sink.Minus();
            }
            signClosed = true;
            countedPositions += kOtherPositionCost;
        } else {
            return position;
        }
    }
    return EndScan(digitCount, width, sink);
}

// What an integer scan found: its status and, when the straight runs met
// every digit in the text, where they stand there; else (`digits` null) they
// are in the normalised text.
struct ScanOutcome {
    DataTransformStatus status;
    const unsigned char* digits;
    std::int64_t digitCount;
};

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
            const ScanOutcome outcome{EndScan(digits, width, sink), text + first, digits};
            result = sink;
            return outcome;
        }
    }
    return {ScanIntegerByCharacter<kCountEveryPosition>(text, width, result), nullptr, 0};
}

// The separator form a character at a time, from the first, for every
// text that its common shape does not take. The separator is tested after
// the blank and the digits and before the sign, so a separator byte that is
// also one of those keeps their class. The limit is compared in 64 bits, so
// that `digitLimit` + 1 cannot wrap.
[[gnu::noinline]] DataTransformStatus ScanDecimalByCharacter(const unsigned char* text,
                                                             std::int32_t digitLimit,
                                                             std::int32_t decimalPosition,
                                                             char separator,
                                                             TextSink& sink) noexcept {
    const auto separatorByte = static_cast<unsigned char>(separator);
    const std::int64_t positionLimit = std::int64_t{digitLimit} + 1;
    std::int64_t countedPositions = 0;
    std::int64_t digitCount = 0;
    std::int32_t fractionDigitsLeft = decimalPosition;
    bool digitSeen = false;
    bool signClosed = false;
    bool leading = true;
    bool separatorSeen = false;
    for (const unsigned char* next = text; countedPositions < positionLimit; ++next) {
        const unsigned char c = *next;
        const auto position = static_cast<std::uint32_t>(next - text) + 1U;
        const bool fractionComplete = separatorSeen && fractionDigitsLeft <= 0;
        if (c == '\0') {
            if (!digitSeen || !fractionComplete) {
                return position;
            }
            break;
        }
        if (c == ' ') {
            if (digitSeen && !fractionComplete) {
                return position;
            }
        } else if (c == '0' && leading) {
            digitSeen = true;
            signClosed = true;
        } else if (IsDigit(c)) {
            if (separatorSeen) {
                if (fractionDigitsLeft <= 0) {
                    return position;
                }
                --fractionDigitsLeft;
            }
            sink.Digit(c);
            digitSeen = true;
            signClosed = true;
            leading = false;
            ++digitCount;
            ++countedPositions;
        } else if (c == separatorByte) {
            if (separatorSeen) {
                return position;
            }
            sink.Separator(separator);
            separatorSeen = true;
            digitSeen = true;
            signClosed = true;
            leading = false;
        } else if (IsSign(c)) {
            if (signClosed) {
                return position;
            }
            if (c == '-') {
                sink.Minus();
            }
            signClosed = true;
            ++countedPositions;
        } else {
            return position;
        }
    }
    return EndScan(digitCount, digitLimit, sink);
}

const unsigned char* Bytes(const char* text) noexcept {
    return reinterpret_cast<const unsigned char*>(text);
}

const char* Chars(const unsigned char* text) noexcept {
    return reinterpret_cast<const char*>(text);
}

// The digits of an accepted normalised text in `out`, up to `end`: the
// pieces around its separator, a leading "-" left out as the writers leave
// it out.
DigitRuns DigitsOfNormalisedText(const char* out, const char* end, bool separatorForm,
                                 char separator) noexcept {
    const char* first = out + (out[0] == '-' ? 1 : 0);
    const char* at = first;
    while (separatorForm && at != end && *at != separator) {
        ++at;
    }
    if (!separatorForm || at == end) {
        return {first, static_cast<std::size_t>(end - first), end, 0};
    }
    return {first, static_cast<std::size_t>(at - first), at + 1,
            static_cast<std::size_t>(end - (at + 1))};
}

// The two forms as this file's own routines, so that the field writers' scan
// reaches them without a further call: the exported names below may be
// interposed, and the compiler does not inline across them.
NormalisedText IntegerTextInto(char* out, const char* text, std::int32_t width,
                               bool countEveryPosition) noexcept {
    TextSink sink(out);
    const ScanOutcome outcome = countEveryPosition ? ScanInteger<true>(Bytes(text), width, sink)
                                                   : ScanInteger<false>(Bytes(text), width, sink);
    NormalisedText result{outcome.status, sink.end(), {}};
    if (outcome.status == DT_OK) {
        const auto count = static_cast<std::size_t>(outcome.digitCount);
        result.digits =
            outcome.digits == nullptr
                ? DigitsOfNormalisedText(out, sink.end(), false, '\0')
                : DigitRuns{Chars(outcome.digits), count, Chars(outcome.digits + count), 0};
    }
    return result;
}

// Every text the common shape below does not take, with the positions and
// the normalised text of the character-by-character loop.
NormalisedText DecimalTextFromStart(char* out, const unsigned char* text, std::int32_t digitLimit,
                                    std::int32_t decimalPosition, char separator) noexcept {
    TextSink sink(out);
    const DataTransformStatus status =
        ScanDecimalByCharacter(text, digitLimit, decimalPosition, separator, sink);
    NormalisedText result{status, sink.end(), {}};
    if (status == DT_OK) {
        result.digits = DigitsOfNormalisedText(out, sink.end(), true, separator);
    }
    return result;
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
