// SPDX-License-Identifier: MIT
#include "fields/number_text.h"

#include <algorithm>
#include <cstring>

namespace zuldt {
namespace records {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::size_t skip_blanks(std::string_view value, std::size_t i) {
    while (i < value.size() && value[i] == ' ') {
        ++i;
    }
    return i;
}

std::size_t skip_digits(std::string_view value, std::size_t i) {
    while (i < value.size() && is_digit(value[i])) {
        ++i;
    }
    return i;
}

// What prepare_decimal asks of each character, as bits.
constexpr unsigned kDigit = 1;
constexpr unsigned kForeign = 2;  // NUL, ',' and every byte outside ASCII
struct CharacterClasses {
    unsigned char bits[256];
};
constexpr CharacterClasses character_classes() {
    CharacterClasses t{};
    for (unsigned c = 0; c < 256; ++c) {
        t.bits[c] = static_cast<unsigned char>((c >= '0' && c <= '9' ? kDigit : 0U) |
                                               (c == 0 || c == ',' || c >= 0x80 ? kForeign : 0U));
    }
    return t;
}
constexpr CharacterClasses kCharacterClasses = character_classes();
constexpr const unsigned char* kCharacterClass = kCharacterClasses.bits;

std::uint32_t position_of(std::size_t index) { return static_cast<std::uint32_t>(index + 1); }

// How many of the first `limit` digits are '0', eight at a time where the
// machine lets us: the count varies from value to value, which a loop of
// single bytes mispredicts. Reads up to 8 bytes past `limit`, which the
// callers' buffers hold; bytes past `limit` count as non-zero, whatever they are.
std::size_t leading_zeros(const char* digits, std::size_t limit) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    constexpr std::uint64_t kZeros = 0x3030303030303030ULL;
    for (std::size_t n = 0;; n += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, digits + n, sizeof word);
        std::uint64_t differ = word ^ kZeros;
        if (limit - n < 8) {
            differ |= ~std::uint64_t{0} << (8 * (limit - n));
        }
        if (differ != 0) {
            return n + static_cast<std::size_t>(__builtin_ctzll(differ) >> 3U);
        }
    }
#else
    std::size_t n = 0;
    while (n < limit && digits[n] == '0') {
        ++n;
    }
    return n;
#endif
}

// Moves the bytes from `read` to `write`, which lies before it: `most` at
// least (32 at most), in one or two fixed blocks loaded before anything is
// stored, so that the copy does not branch on a count that varies from
// value to value.
void move_left(char* write, const char* read, std::size_t most) {
    char low[16];
    std::memcpy(low, read, sizeof low);
    if (most > 16) {
        char high[16];
        std::memcpy(high, read + 16, sizeof high);
        std::memcpy(write, low, sizeof low);
        std::memcpy(write + 16, high, sizeof high);
    } else {
        std::memcpy(write, low, sizeof low);
    }
}

bool has_digit(std::string_view value) { return std::any_of(value.begin(), value.end(), is_digit); }

bool integer_digit_before(std::string_view value, std::size_t dot) {
    return dot != 0 && is_digit(value[dot - 1]);
}

// The fraction digits from `begin` to `end` that a field of `scale` places
// keeps: zeros past the scale lose nothing and go, where the first digit past
// it that is not a zero is refused. Returns where the kept digits end.
FieldFault keep_fraction(std::string_view value, std::size_t begin, std::size_t end,
                         std::uint16_t scale, std::size_t& kept_end) {
    kept_end = end;
    if (end - begin <= scale) {
        return {};
    }
    kept_end = begin + scale;
    for (std::size_t k = kept_end; k < end; ++k) {
        if (value[k] != '0') {
            return fault(Status::TooManyDecimals, FaultReason::TooManyDecimals, position_of(k));
        }
    }
    return {};
}

// The first non-blank character of a value, if it is a minus sign.
std::uint32_t minus_position(std::string_view value) {
    const std::size_t i = skip_blanks(value, 0);
    return i < value.size() && value[i] == '-' ? position_of(i) : 0;
}

}  // namespace

void append_plain_number(char*& out, bool negative, const char* integer, std::size_t integer_size,
                         const char* fraction, std::size_t fraction_size) {
    // Digit runs are short: a loop beats a call to memcpy.
    char* write = out;
    if (negative) {
        *write++ = '-';
    }
    if (integer_size > 1) {
        const std::size_t zeros = leading_zeros(integer, integer_size - 1);
        integer += zeros;
        integer_size -= zeros;
    }
    if (integer_size == 0) {
        *write++ = '0';
    }
    for (std::size_t k = 0; k < integer_size; ++k) {
        *write++ = integer[k];
    }
    if (fraction_size != 0) {
        *write++ = '.';
        for (std::size_t k = 0; k < fraction_size; ++k) {
            *write++ = fraction[k];
        }
    }
    out = write;
}

char* normalise_library_number(char* text, std::uint32_t digits, std::uint16_t scale) {
    const bool negative = text[0] == '-';
    const std::uint32_t integer_digits = digits - scale;
    const std::size_t tail = scale != 0 ? std::size_t{scale} + 1 : 0;  // separator, fraction
    if (integer_digits == 0) {
        // "-,12" becomes "-0.12": one longer.
        char* point = text + (negative ? 1 : 0);
        std::memmove(point + 1, text + 1, tail);
        point[0] = '0';
        point[1] = '.';
        return point + 1 + tail;
    }
    const std::size_t zeros = leading_zeros(text + 1, integer_digits - 1);
    char* write = text + (negative ? 1 : 0);
    const char* read = text + 1 + zeros;
    const std::size_t kept = integer_digits - zeros;
    const std::size_t count = kept + tail;
    const std::size_t most = std::size_t{integer_digits} + tail;
    if (most > 32) {
        // Only numbers of more digits than the field library takes: the
        // slack after the text does not cover a copy of `most` from past
        // the zeros, so exactly the digits kept move.
        std::memmove(write, read, count);
    } else {
        // What follows the number is slack, for the copy to spill into.
        move_left(write, read, most);
    }
    if (scale != 0) {
        write[kept] = '.';
    }
    return write + count;
}

void append_scaled_integer(char*& out, bool negative, std::uint64_t magnitude,
                           std::uint16_t scale) {
    // All 20 digits a 64-bit magnitude can have, leading zeros included,
    // which the plain form drops.
    constexpr std::size_t kDigits = 20;
    char digits[kDigits + 8] = {};  // leading_zeros reads a word past them
    for (std::size_t k = kDigits; k != 0; --k) {
        digits[k - 1] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    }
    append_plain_number(out, negative, digits, kDigits - scale, digits + kDigits - scale, scale);
}

std::uint32_t foreign_character_position(std::string_view value, char separator) {
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\0' || c == ',' || static_cast<unsigned char>(c) >= 0x80 ||
            (c == separator && c != '.')) {
            return position_of(i);
        }
    }
    return 0;
}

FieldFault read_decimal_value(std::string_view value, Exponent exponent, DecimalText& text) {
    const std::size_t n = value.size();
    const auto refuse = [](std::size_t at) {
        return fault(Status::NotANumber, FaultReason::NotANumberCharacter, position_of(at));
    };
    const auto no_digit = [n] {
        return fault(Status::NotANumber, FaultReason::NoDigit, position_of(n));
    };
    text = DecimalText{};
    std::size_t i = skip_blanks(value, 0);
    if (i < n && (value[i] == '+' || value[i] == '-')) {
        text.negative = value[i] == '-';
        text.sign_at = i;
        i = skip_blanks(value, i + 1);
    }
    text.integer_begin = i;
    i = skip_digits(value, i);
    text.integer_end = i;
    text.fraction_begin = i;
    text.fraction_end = i;
    if (i < n && value[i] == '.') {
        text.fraction_begin = i + 1;
        i = skip_digits(value, i + 1);
        text.fraction_end = i;
    }
    if (text.integer_end == text.integer_begin && text.fraction_end == text.fraction_begin) {
        return i < n ? refuse(i) : no_digit();
    }
    if (exponent == Exponent::Taken && i < n && (value[i] == 'E' || value[i] == 'e')) {
        ++i;
        if (i < n && (value[i] == '+' || value[i] == '-')) {
            text.exponent_negative = value[i] == '-';
            ++i;
        }
        text.exponent_begin = i;
        i = skip_digits(value, i);
        text.exponent_end = i;
        if (text.exponent_end == text.exponent_begin) {
            return i < n ? refuse(i) : no_digit();
        }
    }
    // Blanks may follow; a digit after them is refused at the first blank,
    // as the library's writers do.
    const std::size_t after = i;
    i = skip_blanks(value, i);
    if (i < n) {
        return refuse(is_digit(value[i]) ? after : i);
    }
    return {};
}

void LibraryNumber::start(std::size_t capacity) {
    size_ = 0;
    positions_kept_ = true;
    if (capacity <= kInline) {
        chars_ = inline_chars_;
        from_ = inline_from_;
        return;
    }
    heap_chars_.resize(capacity + 2);
    heap_from_.resize(capacity);
    chars_ = heap_chars_.data();
    from_ = heap_from_.data();
}

void LibraryNumber::put(char c, std::uint32_t from_position) {
    chars_[1 + size_] = c;
    from_[size_] = from_position;
    ++size_;
}

void LibraryNumber::put_run(std::string_view value, std::size_t begin, std::size_t end) {
    // Local cursors: through the members every store would reload them.
    char* chars = chars_ + 1 + size_;
    std::uint32_t* from = from_ + size_;
    for (std::size_t i = begin; i < end; ++i) {
        *chars++ = value[i];
        *from++ = position_of(i);
    }
    size_ += static_cast<std::uint32_t>(end - begin);
}

std::uint32_t LibraryNumber::value_position(std::uint32_t text_position) const {
    if (text_position < 1 || text_position > size_) {
        // The terminating NUL: just past the value.
        return value_size_ + 1;
    }
    if (positions_kept_) {
        return from_[text_position - 1];
    }
    if (text_position <= kept_) {
        return text_position;
    }
    if (text_position <= kept_ + inserted_) {
        return inserted_from_;
    }
    return text_position - kept_ - inserted_ + resumed_;
}

FieldFault LibraryNumber::prepare_decimal(std::string_view value, std::uint16_t scale,
                                          bool field_signed, char separator) {
    // One pass judges every character; the text is then the value copied
    // in at most two runs around the zeros the scale asks for.
    const std::size_t size = value.size();
    value_size_ = static_cast<std::uint32_t>(size);
    // One table lookup a character and no branch: where the point falls
    // varies from value to value, which branches on each character mispredict.
    unsigned classes = 0;
    for (const char c : value) {
        classes |= kCharacterClass[static_cast<unsigned char>(c)];
    }
    const bool odd_separator = separator != '.' && separator != ',';
    if ((classes & kForeign) != 0 ||
        (odd_separator && value.find(separator) != std::string_view::npos)) {
        return fault(Status::NotANumber, FaultReason::ForeignCharacter,
                     foreign_character_position(value, separator));
    }
    const std::size_t dot = value.find('.');
    if ((classes & kDigit) == 0) {
        return fault(Status::NotANumber, FaultReason::NoDigit, value_size_ + 1);
    }
    if (const std::uint32_t p = field_signed ? 0 : minus_position(value)) {
        return fault(Status::NotANumber, FaultReason::NegativeForUnsigned, p);
    }
    std::size_t kept = size;     // value characters before the inserted ones
    std::size_t inserted = 0;    // zeros, and a separator where the value has none
    std::size_t resumed = size;  // where the value goes on after them
    if (dot != std::string_view::npos) {
        const std::size_t run_end = skip_digits(value, dot + 1);
        std::size_t fraction_end = run_end;
        if (FieldFault f = keep_fraction(value, dot + 1, run_end, scale, fraction_end);
            f.status != Status::Ok) {
            return f;
        }
        if (scale != 0) {
            kept = fraction_end;
            inserted = scale - (fraction_end - dot - 1);
            resumed = run_end;
        } else {
            // The point of an integer goes, and the zeros after it; the last
            // of them stays where it is the only digit (".0").
            kept = dot;
            resumed =
                run_end > dot + 1 && !integer_digit_before(value, dot) ? run_end - 1 : run_end;
        }
    } else if (scale != 0) {
        std::size_t end = skip_blanks(value, 0);
        if (end < size && (value[end] == '+' || value[end] == '-')) {
            end = skip_blanks(value, end + 1);
        }
        end = skip_digits(value, end);
        kept = end;
        inserted = std::size_t{scale} + 1;
        resumed = end;
    }
    const std::size_t total = kept + inserted + (size - resumed);
    start(total);
    positions_kept_ = false;
    char* const text = chars_ + 1;
    std::memcpy(text, value.data(), kept);
    char* fill = text + kept;
    if (dot != std::string_view::npos) {
        if (scale != 0) {
            text[dot] = separator;
        }
    } else if (inserted != 0) {
        *fill++ = separator;
    }
    while (fill < text + kept + inserted) {
        *fill++ = '0';
    }
    std::memcpy(fill, value.data() + resumed, size - resumed);
    text[total] = '\0';
    chars_[0] = ' ';
    size_ = static_cast<std::uint32_t>(total);
    kept_ = static_cast<std::uint32_t>(kept);
    inserted_ = static_cast<std::uint32_t>(inserted);
    inserted_from_ = position_of(kept);
    resumed_ = static_cast<std::uint32_t>(resumed);
    return {};
}

FieldFault LibraryNumber::prepare_decimal_reference(std::string_view value, std::uint16_t scale,
                                                    bool field_signed, char separator) {
    value_size_ = static_cast<std::uint32_t>(value.size());
    if (const std::uint32_t p = foreign_character_position(value, separator)) {
        return fault(Status::NotANumber, FaultReason::ForeignCharacter, p);
    }
    if (!has_digit(value)) {
        return fault(Status::NotANumber, FaultReason::NoDigit, value_size_ + 1);
    }
    if (const std::uint32_t p = field_signed ? 0 : minus_position(value)) {
        return fault(Status::NotANumber, FaultReason::NegativeForUnsigned, p);
    }
    start(value.size() + scale + 1);
    const std::size_t dot = value.find('.');
    if (dot != std::string_view::npos) {
        const std::size_t run_end = skip_digits(value, dot + 1);
        std::size_t fraction_end = run_end;
        if (FieldFault f = keep_fraction(value, dot + 1, run_end, scale, fraction_end);
            f.status != Status::Ok) {
            return f;
        }
        put_run(value, 0, dot);
        if (scale == 0 && run_end > dot + 1 && !integer_digit_before(value, dot)) {
            put('0', position_of(run_end - 1));
        }
        if (scale != 0) {
            put(separator, position_of(dot));
            put_run(value, dot + 1, fraction_end);
            for (std::size_t k = fraction_end - dot - 1; k < scale; ++k) {
                put('0', position_of(fraction_end));
            }
        }
        put_run(value, run_end, value.size());
    } else if (scale != 0) {
        std::size_t end = skip_blanks(value, 0);
        if (end < value.size() && (value[end] == '+' || value[end] == '-')) {
            end = skip_blanks(value, end + 1);
        }
        end = skip_digits(value, end);
        put_run(value, 0, end);
        put(separator, position_of(end));
        for (std::size_t k = 0; k < scale; ++k) {
            put('0', position_of(end));
        }
        put_run(value, end, value.size());
    } else {
        put_run(value, 0, value.size());
    }
    chars_[0] = ' ';
    chars_[1 + size_] = '\0';
    return {};
}

FieldFault LibraryNumber::prepare_integer(std::string_view value, std::uint16_t scale,
                                          std::uint32_t width) {
    value_size_ = static_cast<std::uint32_t>(value.size());
    if (const std::uint32_t p = foreign_character_position(value, '.')) {
        return fault(Status::NotANumber, FaultReason::ForeignCharacter, p);
    }
    if (!has_digit(value)) {
        return fault(Status::NotANumber, FaultReason::NoDigit, value_size_ + 1);
    }
    start(std::max<std::size_t>(value.size() + scale, width));
    std::size_t i = skip_blanks(value, 0);
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) {
        put(value[i], position_of(i));
        i = skip_blanks(value, i + 1);
    }
    const std::size_t sign_size = size_;
    std::size_t integer_begin = i;
    const std::size_t integer_end = skip_digits(value, i);
    std::size_t fraction_end = integer_end;
    std::size_t run_end = integer_end;  // past the fraction's zeros that go
    if (integer_end < value.size() && value[integer_end] == '.') {
        run_end = skip_digits(value, integer_end + 1);
        if (FieldFault f = keep_fraction(value, integer_end + 1, run_end, scale, fraction_end);
            f.status != Status::Ok) {
            return f;
        }
    }
    const std::size_t fraction_begin = std::min(integer_end + 1, fraction_end);
    const std::size_t fraction = fraction_end - fraction_begin;
    // Leading zeros would take places of the field; one digit stays.
    while (integer_begin < integer_end && value[integer_begin] == '0' &&
           (integer_end - integer_begin) + fraction + (scale - fraction) > 1) {
        ++integer_begin;
    }
    put_run(value, integer_begin, integer_end);
    std::size_t fraction_skip = 0;
    if (size_ == sign_size) {
        // No integer digit left: the fraction's own leading zeros go too.
        while (fraction_skip < fraction && value[fraction_begin + fraction_skip] == '0' &&
               fraction - fraction_skip + (scale - fraction) > 1) {
            ++fraction_skip;
        }
    }
    put_run(value, fraction_begin + fraction_skip, fraction_end);
    for (std::size_t k = fraction; k < scale; ++k) {
        put('0', position_of(fraction_end));
    }
    std::size_t rest_end = value.size();
    while (rest_end > run_end && value[rest_end - 1] == ' ') {
        --rest_end;
    }
    if (size_ + (rest_end - run_end) > width) {
        if (rest_end == run_end || size_ > width) {
            return fault(Status::Overflow, FaultReason::ValueOverflow, 0);
        }
        // What follows the number is refused as the writer's grammar would
        // refuse it: a digit after blanks at the first blank, anything else
        // at its own place.
        const std::size_t next = skip_blanks(value, run_end);
        return fault(Status::Position, FaultReason::NotANumberCharacter,
                     position_of(is_digit(value[next]) ? run_end : next));
    }
    put_run(value, run_end, rest_end);
    while (size_ < width) {
        put(' ', value_size_ + 1);
    }
    chars_[0] = ' ';
    chars_[1 + size_] = '\0';
    return {};
}

}  // namespace records
}  // namespace zuldt
