// SPDX-License-Identifier: MIT
#include "fields/edited_field.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "fields/number_text.h"
#include "fields/text_field.h"
#include "fields/utf8_reader.h"

namespace zuldt {
namespace records {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
std::uint32_t position_of(std::size_t index) { return static_cast<std::uint32_t>(index + 1); }

// Whether leading zeros are replaced: a Z, * or floating string.
bool suppresses(const EditedPicture& p) {
    return p.float_char != 0 || p.protect ||
           std::any_of(p.runs.begin(), p.runs.end(),
                       [](const EditRun& r) { return r.symbol == EditSymbol::Suppress; });
}

// Every digit position is '*': zero shows as asterisks and the point.
bool all_protected(const EditedPicture& p) {
    return p.protect && std::none_of(p.runs.begin(), p.runs.end(), [](const EditRun& r) {
               return r.symbol == EditSymbol::Digit;
           });
}

// What a floating or fixed sign symbol shows for the value's sign.
char sign_char(char symbol, bool negative) {
    if (symbol == '$') {
        return '$';
    }
    if (negative) {
        return '-';
    }
    return symbol == '+' ? '+' : ' ';
}

constexpr std::size_t kDigitRoom = kMaxEditedDigits + 8;

FieldFault not_edited(std::size_t index) {
    return fault(Status::Position, FaultReason::NotEditedNumber, position_of(index));
}

// Reads the text position by position as the picture lays it out: digits
// where the picture has them, leading zeros replaced as Z, * and floating
// strings replace them, either sign in a sign position. Returns the
// index of the first byte not read, or length when all were.
std::size_t read_in_place(const EditedPicture& p, const char* text, bool& negative, char* digits) {
    bool leading = suppresses(p);
    std::size_t at = 0;
    std::size_t d = 0;
    negative = false;
    const auto float_mark = [&](char c) {
        if (p.float_char == '$') {
            return c == '$';
        }
        if (c == '+' || c == '-') {
            negative = c == '-';
            return true;
        }
        return false;
    };
    for (const EditRun& run : p.runs) {
        for (std::uint32_t k = 0; k < run.count; ++k, ++at) {
            const char c = text[at];
            switch (run.symbol) {
                case EditSymbol::Digit:
                    if (!is_digit(c)) {
                        return at;
                    }
                    digits[d++] = c;
                    leading = false;
                    break;
                case EditSymbol::Suppress:
                case EditSymbol::Protect:
                case EditSymbol::Float: {
                    const char fill = run.symbol == EditSymbol::Protect ? '*' : ' ';
                    if (is_digit(c)) {
                        digits[d++] = c;
                        leading = false;
                    } else if (leading && c == fill) {
                        digits[d++] = '0';
                    } else if (leading && run.symbol == EditSymbol::Float && float_mark(c)) {
                        digits[d++] = '0';
                        leading = false;
                    } else {
                        return at;
                    }
                    break;
                }
                case EditSymbol::FloatFirst:
                    if (c == ' ') {
                        break;
                    }
                    if (!float_mark(c)) {
                        return at;
                    }
                    leading = false;
                    break;
                case EditSymbol::Insert:
                    // The floating character may stand where a suppressed
                    // insertion character was, just before the first digit.
                    if (leading && p.float_char != 0 && c != ' ' && float_mark(c)) {
                        leading = false;
                    } else if (c != run.ch && !(leading && (c == ' ' || (p.protect && c == '*')))) {
                        return at;
                    }
                    break;
                case EditSymbol::Point:
                    if (c != run.ch) {
                        return at;
                    }
                    leading = false;
                    break;
                case EditSymbol::Sign:
                    if (c == '-') {
                        negative = true;
                    } else if (c != '+' && c != ' ') {
                        return at;
                    }
                    break;
                case EditSymbol::Credit: {
                    const char second = text[at + 1];
                    if ((c == 'C' && second == 'R') || (c == 'D' && second == 'B')) {
                        negative = true;
                    } else if (c != ' ' || second != ' ') {
                        return c == 'C' || c == 'D' || c == ' ' ? at + 1 : at;
                    }
                    ++at;
                    break;
                }
                case EditSymbol::Currency:
                    if (c != '$') {
                        return at;
                    }
                    break;
                case EditSymbol::Character:
                    return at;
            }
        }
    }
    return at;
}

// Reads the text as a number written anywhere in the field: blanks around
// it, a sign and a currency sign before it, grouping marks between its
// digits, its point, then a sign, CR or DB. Returns kReadWhole, or the
// index of the first byte not read (0 for a field without a digit, which
// the reading in place tells better).
constexpr std::size_t kReadWhole = SIZE_MAX;

std::size_t read_free(const EditedPicture& p, const char* text, bool& negative, char* digits) {
    const std::size_t n = p.length;
    const char grouping = p.point == '.' ? ',' : '.';
    const bool has_point = std::any_of(p.runs.begin(), p.runs.end(), [](const EditRun& r) {
        return r.symbol == EditSymbol::Point;
    });
    const std::uint32_t whole = p.digits - p.scale;
    std::size_t i = 0;
    negative = false;
    bool signed_already = false;
    std::size_t sign_at = 0;
    bool currency = false;
    const auto skip_blanks = [&] {
        while (i < n && text[i] == ' ') {
            ++i;
        }
    };
    const auto take_sign = [&]() {
        if (signed_already || i >= n) {
            return false;
        }
        sign_at = i;
        if (text[i] == '+' || text[i] == '-') {
            negative = text[i] == '-';
            signed_already = true;
            ++i;
            return true;
        }
        if (i + 1 < n &&
            ((text[i] == 'C' && text[i + 1] == 'R') || (text[i] == 'D' && text[i + 1] == 'B'))) {
            negative = true;
            signed_already = true;
            i += 2;
            return true;
        }
        return false;
    };
    skip_blanks();
    for (;;) {
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            if (!take_sign()) {
                return i;
            }
        } else if (i < n && text[i] == '$' && !currency) {
            currency = true;
            ++i;
        } else {
            break;
        }
        skip_blanks();
    }
    // The integer digits, right-aligned in the picture's.
    char integer[kMaxEditedNumberLength] = {};
    std::size_t integer_size = 0;
    std::size_t first_digit = n;
    while (i < n && (is_digit(text[i]) || (text[i] == grouping && integer_size != 0))) {
        if (is_digit(text[i])) {
            if (integer_size == 0 && text[i] == '0') {
                first_digit = std::min(first_digit, i);
                ++i;
                continue;  // a leading zero takes no position
            }
            if (integer_size == whole) {
                return i;
            }
            first_digit = std::min(first_digit, i);
            integer[integer_size++] = text[i];
        }
        ++i;
    }
    if (i > 0 && text[i - 1] == grouping) {
        return i - 1;
    }
    std::size_t fraction = 0;
    bool fraction_digit = false;
    if (has_point && i < n && text[i] == p.point) {
        ++i;
        while (i < n && is_digit(text[i])) {
            fraction_digit = true;
            if (fraction == p.scale) {
                if (text[i] != '0') {
                    return i;
                }
            } else {
                digits[whole + fraction++] = text[i];
            }
            ++i;
        }
    }
    if (first_digit == n && !fraction_digit) {
        return 0;
    }
    skip_blanks();
    take_sign();
    skip_blanks();
    if (i < n) {
        return i;
    }
    std::memset(digits, '0', whole - integer_size);
    std::memcpy(digits + (whole - integer_size), integer, integer_size);
    std::memset(digits + whole + fraction, '0', p.scale - fraction);
    if (negative && !p.shows_sign) {
        return sign_at;
    }
    return kReadWhole;
}

// The field's bytes as ASCII characters; a byte with none becomes NUL,
// which no form of a picture reads.
void to_ascii(const CodePage& page, const unsigned char* bytes, std::uint32_t length, char* text) {
    for (std::uint32_t i = 0; i < length; ++i) {
        text[i] = page.to_ascii[bytes[i]];
    }
}

}  // namespace

void edit_number(const EditedPicture& p, bool negative, const char* digits, char* text) {
    const bool zero = std::all_of(digits, digits + p.digits, [](char c) { return c == '0'; });
    if (zero && (p.blank_when_zero || p.all_suppressed)) {
        std::memset(text, ' ', p.length);
        return;
    }
    negative = negative && !zero;
    if (zero && all_protected(p)) {
        std::size_t at = 0;
        for (const EditRun& run : p.runs) {
            const std::uint32_t width = run.symbol == EditSymbol::Credit ? 2 : 1;
            std::memset(text + at, run.symbol == EditSymbol::Point ? run.ch : '*',
                        std::size_t{run.count} * width);
            at += std::size_t{run.count} * width;
        }
        return;
    }
    bool suppressing = suppresses(p);
    std::size_t at = 0;
    std::size_t d = 0;
    std::size_t first_shown = p.length;
    for (const EditRun& run : p.runs) {
        for (std::uint32_t k = 0; k < run.count; ++k, ++at) {
            switch (run.symbol) {
                case EditSymbol::Digit:
                case EditSymbol::Suppress:
                case EditSymbol::Protect:
                case EditSymbol::Float: {
                    const char c = digits[d++];
                    if (suppressing && c == '0' && run.symbol != EditSymbol::Digit) {
                        text[at] = run.symbol == EditSymbol::Protect ? '*' : ' ';
                    } else {
                        text[at] = c;
                        suppressing = false;
                        first_shown = std::min(first_shown, at);
                    }
                    break;
                }
                case EditSymbol::FloatFirst:
                    text[at] = ' ';
                    break;
                case EditSymbol::Insert:
                    text[at] = suppressing ? (p.protect ? '*' : ' ') : run.ch;
                    break;
                case EditSymbol::Point:
                    text[at] = run.ch;
                    suppressing = false;
                    first_shown = std::min(first_shown, at);
                    break;
                case EditSymbol::Sign:
                    text[at] = sign_char(run.ch, negative);
                    break;
                case EditSymbol::Credit:
                    text[at] = negative ? run.ch : ' ';
                    text[at + 1] = negative ? (run.ch == 'C' ? 'R' : 'B') : ' ';
                    ++at;
                    break;
                case EditSymbol::Currency:
                    text[at] = '$';
                    break;
                case EditSymbol::Character:
                    text[at] = ' ';
                    break;
            }
        }
    }
    // The floating character stands just before the first digit shown (or
    // the point); the picture's first floating symbol leaves room for it.
    if (p.float_char != 0 && first_shown > 0 && first_shown < p.length) {
        text[first_shown - 1] = sign_char(p.float_char, negative);
    }
}

FieldFault read_edited_number(const EditedPicture& p, const char* text, bool& negative,
                              char* digits) {
    negative = false;
    const auto all_of = [&](char c, bool point_kept) {
        std::size_t at = 0;
        for (const EditRun& run : p.runs) {
            const std::size_t width =
                std::size_t{run.count} * (run.symbol == EditSymbol::Credit ? 2 : 1);
            const char wanted = point_kept && run.symbol == EditSymbol::Point ? run.ch : c;
            for (std::size_t k = 0; k < width; ++k, ++at) {
                if (text[at] != wanted) {
                    return false;
                }
            }
        }
        return true;
    };
    // A zero that BLANK WHEN ZERO or a picture of Z or floating symbols
    // only writes as blanks; check protection writes it as asterisks.
    if ((p.blank_when_zero || p.all_suppressed) && all_of(' ', false)) {
        std::memset(digits, '0', p.digits);
        return {};
    }
    if (all_protected(p) && all_of('*', true)) {
        std::memset(digits, '0', p.digits);
        return {};
    }
    const std::size_t in_place = read_in_place(p, text, negative, digits);
    if (in_place == p.length) {
        return {};
    }
    const std::size_t free = read_free(p, text, negative, digits);
    if (free == kReadWhole) {
        return {};
    }
    return not_edited(std::max(in_place, free));
}

FieldFault decode_edited(const FieldPlan& field, const CodePage& page, bool strict,
                         const unsigned char* bytes, char*& out) {
    const EditedPicture& p = *field.edited;
    char text[kMaxEditedNumberLength] = {};
    to_ascii(page, bytes, p.length, text);
    bool negative = false;
    char digits[kDigitRoom] = {};
    if (FieldFault f = read_edited_number(p, text, negative, digits); f.status != Status::Ok) {
        return f;
    }
    const bool zero = std::all_of(digits, digits + p.digits, [](char c) { return c == '0'; });
    negative = negative && !zero;
    if (strict) {
        char expected[kMaxEditedNumberLength] = {};
        edit_number(p, negative, digits, expected);
        const auto differ = std::mismatch(text, text + p.length, expected);
        if (differ.first != text + p.length) {
            return fault(Status::Position, FaultReason::NotMoveForm,
                         position_of(static_cast<std::size_t>(differ.first - text)));
        }
    }
    const std::size_t whole = p.digits - p.scale;
    append_plain_number(out, negative, digits, whole, digits + whole, p.scale);
    return {};
}

FieldFault encode_edited(const FieldPlan& field, const CodePage& page, std::string_view value,
                         unsigned char* bytes) {
    const EditedPicture& p = *field.edited;
    const std::uint32_t whole = p.digits - p.scale;
    DecimalText number;
    if (FieldFault f = read_decimal_value(value, Exponent::Refused, number);
        f.status != Status::Ok) {
        return f;
    }
    std::size_t significant = number.integer_begin;
    while (significant < number.integer_end && value[significant] == '0') {
        ++significant;
    }
    if (number.integer_end - significant > whole) {
        return fault(Status::Overflow, FaultReason::ValueOverflow, 0);
    }
    // Zeros past the scale lose nothing; any other digit there would be cut.
    for (std::size_t k = number.fraction_begin + p.scale; k < number.fraction_end; ++k) {
        if (value[k] != '0') {
            return fault(Status::TooManyDecimals, FaultReason::TooManyDecimals, position_of(k));
        }
    }
    char digits[kDigitRoom] = {};
    const std::size_t integer_size = number.integer_end - significant;
    std::memset(digits, '0', p.digits);
    std::memcpy(digits + (whole - integer_size), value.data() + significant, integer_size);
    std::memcpy(digits + whole, value.data() + number.fraction_begin,
                std::min<std::size_t>(number.fraction_end - number.fraction_begin, p.scale));
    const bool zero = std::all_of(digits, digits + p.digits, [](char c) { return c == '0'; });
    if (number.negative && !zero && !p.shows_sign) {
        return fault(Status::NotANumber, FaultReason::NegativeForUnsigned,
                     position_of(number.sign_at));
    }
    char text[kMaxEditedNumberLength] = {};
    edit_number(p, number.negative, digits, text);
    for (std::uint32_t k = 0; k < p.length; ++k) {
        const int byte = byte_for(page, static_cast<unsigned char>(text[k]));
        if (byte < 0) {
            return fault(Status::Unmappable, FaultReason::UnmappableCharacter, 0);
        }
        bytes[k] = static_cast<unsigned char>(byte);
    }
    return {};
}

FieldFault decode_edited_text(const FieldPlan& field, const CodePage& page,
                              const CodecOptions& options, const unsigned char* bytes, char*& out) {
    if (options.strict) {
        std::uint32_t at = 0;
        for (const EditRun& run : field.edited->runs) {
            for (std::uint32_t k = 0; k < run.count; ++k, ++at) {
                if (run.symbol == EditSymbol::Insert &&
                    static_cast<int>(bytes[at]) !=
                        byte_for(page, static_cast<unsigned char>(run.ch))) {
                    return fault(Status::Position, FaultReason::NotMoveForm, at + 1);
                }
            }
        }
    }
    return decode_text(field, page, options.keep_trailing_blanks, bytes, out);
}

FieldFault encode_edited_text(const FieldPlan& field, const CodePage& page, std::string_view value,
                              unsigned char* bytes) {
    const EditedPicture& p = *field.edited;
    // Where each of the value's characters begins.
    std::vector<std::size_t> starts;
    Utf8Reader reader(value);
    char32_t c = 0;
    while (!reader.done()) {
        starts.push_back(reader.offset());
        if (!reader.next(c)) {
            return fault(Status::Unmappable, FaultReason::InvalidUtf8,
                         static_cast<std::uint32_t>(starts.size()));
        }
        if (starts.size() > p.length) {
            return fault(Status::TextTooLong, FaultReason::TextTooLong,
                         static_cast<std::uint32_t>(starts.size()));
        }
    }
    starts.push_back(value.size());
    const std::size_t count = starts.size() - 1;
    std::size_t positions = 0;
    for (const EditRun& run : p.runs) {
        positions += run.symbol == EditSymbol::Character ? run.count : 0;
    }
    // As decoding shows it: every inserted character in its place, those
    // past the value's end blanks that decoding cut.
    bool as_shown = true;
    std::size_t at = 0;
    for (const EditRun& run : p.runs) {
        for (std::uint32_t k = 0; k < run.count && as_shown; ++k, ++at) {
            if (run.symbol == EditSymbol::Insert) {
                as_shown = at < count
                               ? starts[at + 1] - starts[at] == 1 && value[starts[at]] == run.ch
                               : run.ch == ' ';
            }
        }
    }
    if (as_shown) {
        return encode_text(field, page, value, bytes);
    }
    if (count > positions) {
        return fault(Status::TextTooLong, FaultReason::TextTooLong,
                     static_cast<std::uint32_t>(positions + 1));
    }
    std::string shown;
    std::size_t next = 0;
    for (const EditRun& run : p.runs) {
        for (std::uint32_t k = 0; k < run.count; ++k) {
            if (run.symbol == EditSymbol::Insert) {
                shown += run.ch;
            } else if (next < count) {
                shown.append(value.substr(starts[next], starts[next + 1] - starts[next]));
                ++next;
            } else {
                shown += ' ';
            }
        }
    }
    FieldFault f = encode_text(field, page, shown, bytes);
    if (f.status != Status::Ok && f.position != 0) {
        // A character of the field as a character of the value: inserted
        // ones are in every page.
        std::uint32_t place = 0;
        std::uint32_t of_value = 0;
        for (const EditRun& run : p.runs) {
            for (std::uint32_t k = 0; k < run.count && place < f.position; ++k, ++place) {
                of_value += run.symbol == EditSymbol::Character ? 1U : 0U;
            }
        }
        f.position = of_value;
    }
    return f;
}

}  // namespace records
}  // namespace zuldt
