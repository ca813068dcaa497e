#include "text/decimal_text_scanner.h"

#include <cstdint>

namespace zuldt {

namespace {

constexpr bool IsDigit(unsigned char character) noexcept {
    return static_cast<unsigned char>(character - '0') <= 9U;
}

constexpr bool IsSignificantDigit(unsigned char character) noexcept {
    return static_cast<unsigned char>(character - '1') <= 8U;
}

constexpr bool IsSign(unsigned char character) noexcept {
    return character == '+' || character == '-';
}

// Where the normalised text goes: written out for the field writers...
class TextSink {
public:
    explicit TextSink(char* out) noexcept : out_(out) {}
    void Minus() noexcept { *out_++ = '-'; }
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

// The integer form's state, handed from the run of common shapes to the
// character-by-character loop that takes every other text from where the
// run stopped.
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
DataTransformStatus FinishIntegerScan(IntegerScan scan, const unsigned char* text,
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

// The common shapes in straight runs: blanks, a sign, blanks, leading zeros,
// significant digits, the end. With every position counting, the field ends
// after `width` characters and the counted positions are the characters
// read; without, only the significant digits count, so nothing before them
// can reach the limit. The first character that the run does not expect
// goes to the general loop with the state so far.
template <bool kCountEveryPosition, typename Sink>
DataTransformStatus ScanInteger(const unsigned char* text, std::int32_t width,
                                Sink& sink) noexcept {
    IntegerScan scan{text, 0, 0, 0, false, false, true};
    if (width < 2) {
        return FinishIntegerScan<kCountEveryPosition>(scan, text, width, sink);
    }
    const auto room = [text, width](const unsigned char* at) {
        return !kCountEveryPosition || at - text < width;
    };
    const unsigned char* c = text;
    while (room(c) && *c == ' ') {
        ++c;
    }
    if (room(c) && IsSign(*c)) {
        if (*c == '-') {
            sink.Minus();
        }
        scan.signClosed = true;
        ++c;
        while (room(c) && *c == ' ') {
            ++c;
        }
    }
    if (room(c) && *c == '0') {
        scan.digitSeen = true;
        scan.signClosed = true;
        do {
            ++c;
        } while (room(c) && *c == '0');
    }
    std::int64_t digits = 0;
    if (room(c) && IsSignificantDigit(*c)) {
        scan.digitSeen = true;
        scan.signClosed = true;
        scan.leading = false;
        do {
            sink.Digit(*c);
            ++c;
            ++digits;
        } while ((kCountEveryPosition ? c - text < width : digits < width) && IsDigit(*c));
    }
    scan.next = c;
    scan.digitCount = digits;
    scan.countedPositions = kCountEveryPosition ? c - text : digits;
    if (scan.countedPositions < width && !(*c == '\0' && scan.digitSeen)) {
        return FinishIntegerScan<kCountEveryPosition>(scan, text, width, sink);
    }
    return EndScan(digits, width, sink);
}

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
DataTransformStatus FinishDecimalScan(DecimalScan scan, const unsigned char* text,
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

// The common shapes in straight runs: blanks, a sign, blanks, leading zeros,
// integer digits, the separator, the fraction digits, the end. Only digits
// and the sign count, so the limit is tested after each of them. A
// separator that is also a blank, a digit, a sign or the end takes the
// general loop from the start, which gives such a byte its other class.
DataTransformStatus ScanDecimal(const unsigned char* text, std::int32_t digitLimit,
                                std::int32_t decimalPosition, char separator,
                                TextSink& sink) noexcept {
    DecimalScan scan{text, 0, 0, decimalPosition, false, false, true, false};
    const auto separatorByte = static_cast<unsigned char>(separator);
    if (digitLimit < 2 || separatorByte == '\0' || separatorByte == ' ' || IsDigit(separatorByte) ||
        IsSign(separatorByte)) {
        return FinishDecimalScan(scan, text, digitLimit, separator, sink);
    }
    const std::int64_t positionLimit = std::int64_t{digitLimit} + 1;
    const unsigned char* c = text;
    std::int64_t counted = 0;
    while (*c == ' ') {
        ++c;
    }
    if (IsSign(*c)) {
        if (*c == '-') {
            sink.Minus();
        }
        scan.signClosed = true;
        counted = 1;
        ++c;
        while (*c == ' ') {
            ++c;
        }
    }
    if (*c == '0') {
        scan.digitSeen = true;
        scan.signClosed = true;
        do {
            ++c;
        } while (*c == '0');
    }
    std::int64_t digits = 0;
    if (IsSignificantDigit(*c)) {
        scan.digitSeen = true;
        scan.signClosed = true;
        scan.leading = false;
        do {
            sink.Digit(*c);
            ++c;
            ++digits;
            ++counted;
        } while (counted < positionLimit && IsDigit(*c));
    }
    if (counted < positionLimit && *c == separatorByte) {
        sink.Separator(separator);
        scan.separatorSeen = true;
        scan.digitSeen = true;
        scan.signClosed = true;
        scan.leading = false;
        ++c;
        std::int32_t left = decimalPosition;
        while (left > 0 && counted < positionLimit && IsDigit(*c)) {
            sink.Digit(*c);
            ++c;
            ++digits;
            ++counted;
            --left;
        }
        scan.fractionDigitsLeft = left;
    }
    scan.next = c;
    scan.digitCount = digits;
    scan.countedPositions = counted;
    const bool complete = scan.separatorSeen && scan.fractionDigitsLeft <= 0;
    if (counted < positionLimit && !(*c == '\0' && complete)) {
        return FinishDecimalScan(scan, text, digitLimit, separator, sink);
    }
    return EndScan(digits, digitLimit, sink);
}

const unsigned char* Bytes(const char* text) noexcept {
    return reinterpret_cast<const unsigned char*>(text);
}

}  // namespace

NormalisedText ScanIntegerText(char* out, const char* text, std::int32_t width,
                               bool countEveryPosition) noexcept {
    TextSink sink(out);
    const DataTransformStatus status = countEveryPosition
                                           ? ScanInteger<true>(Bytes(text), width, sink)
                                           : ScanInteger<false>(Bytes(text), width, sink);
    return {status, sink.end()};
}

NormalisedText ScanDecimalText(char* out, const char* text, std::int32_t digitLimit,
                               std::int32_t decimalPosition, char separator) noexcept {
    TextSink sink(out);
    const DataTransformStatus status =
        ScanDecimal(Bytes(text), digitLimit, decimalPosition, separator, sink);
    return {status, sink.end()};
}

NormalisedText ScanFieldText(char* out, const char* text, std::uint64_t digitLimit,
                             std::int32_t decimalPosition, char separator) noexcept {
    const std::int32_t limit = digitLimit > static_cast<std::uint64_t>(INT32_MAX)
                                   ? INT32_MAX
                                   : static_cast<std::int32_t>(digitLimit);
    return decimalPosition == 0 ? ScanIntegerText(out, text, limit, false)
                                : ScanDecimalText(out, text, limit, decimalPosition, separator);
}

ScannedInteger ScanFixedWidthInteger(const char* text, std::int32_t width) noexcept {
    ValueSink sink;
    const DataTransformStatus status = ScanInteger<true>(Bytes(text), width, sink);
    return {status, sink.negative(), sink.magnitude()};
}

}  // namespace zuldt
