// SPDX-License-Identifier: MIT
// Numbers between the field library's text and the plain decimal form users
// see ("-12.50", "0.5", "-0.00": no leading zeros but one digit before the
// point, the field's scale kept, '.' whatever the locale).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fields/field_plan.h"

namespace zuldt {
namespace records {

// The writers below put the plain form at `out` and move it past; the
// caller gives room for it.

// The plain form of a number given as its integer digits (leading zeros
// allowed, none at all for 0; 8 readable bytes past them) and its fraction
// digits.
void append_plain_number(char*& out, bool negative, const char* integer, std::size_t integer_size,
                         const char* fraction, std::size_t fraction_size);

// Makes what zulDT_PackedToASCII or zulDT_ZonedToASCII wrote at `text`
// ("-" or "0", then `digits` digits, with the separator before the last
// `scale` of them when the scale is not 0) its plain form, in place, and
// returns its end. The plain form may be one longer (a "0" before the point
// of a number without integer digits), and the text needs kNumberSlack
// bytes of room past both.
char* normalise_library_number(char* text, std::uint32_t digits, std::uint16_t scale);

// Room past a number's text for copies in fixed blocks: the plain form of
// up to 31 digits and a point is moved in at most two blocks of 16 (a
// longer one is moved by its length).
constexpr std::size_t kNumberSlack = 32;

// The plain form of `magnitude` with `scale` fraction digits.
void append_scaled_integer(char*& out, bool negative, std::uint64_t magnitude, std::uint16_t scale);

// A value in the plain decimal grammar the number fields take: blanks, a
// sign and blanks, digits with a point among or after them, an exponent
// ('E' or 'e', a sign, digits) where the caller takes one, then blanks.
// Places are 0-based indices into the value; a run is [begin, end).
struct DecimalText {
    bool negative = false;
    std::size_t sign_at = 0;
    std::size_t integer_begin = 0;
    std::size_t integer_end = 0;
    std::size_t fraction_begin = 0;  // past the point, or integer_end without one
    std::size_t fraction_end = 0;
    bool exponent_negative = false;
    std::size_t exponent_begin = 0;  // no exponent: both 0
    std::size_t exponent_end = 0;
};

enum class Exponent { Refused, Taken };

// Reads `value` into `text`: Ok, or NoDigit (at one past the end) where the
// number or its exponent has no digit, or NotANumberCharacter at the first
// character outside the grammar (a digit after the trailing blanks at the
// first of them). On a fault `text` holds what was read before it, so that
// a caller may put its own refusals of the sign or the fraction first.
FieldFault read_decimal_value(std::string_view value, Exponent exponent, DecimalText& text);

// A user's value made into the text a field writer of the library reads,
// with the position in the value each character came from, so that the
// writer's positions can be given back in the user's terms. The text is
// NUL-terminated and has a spare blank before it, to be handed over again
// with one more leading blank.
class LibraryNumber {
public:
    // Packed and zoned writers: '.' becomes the library's separator and the
    // fraction is padded to `scale` digits; an integer gets a fraction of
    // zeros. The rest is left for the writer to judge.
    FieldFault prepare_decimal(std::string_view value, std::uint16_t scale, bool field_signed,
                               char separator);
    // The same, a character at a time with a position kept for each: what
    // the fast one is tested against.
    FieldFault prepare_decimal_reference(std::string_view value, std::uint16_t scale,
                                         bool field_signed, char separator);
    // The 2- and 4-byte writers: the fraction folded into the integer,
    // leading zeros dropped, laid into a field of `width` characters filled
    // with blanks.
    FieldFault prepare_integer(std::string_view value, std::uint16_t scale, std::uint32_t width);

    const char* text() const { return chars_ + 1; }
    const char* text_with_one_more_blank() const { return chars_; }
    std::uint32_t size() const { return size_; }
    // A writer's 1-based position in text() as a position in the value.
    std::uint32_t value_position(std::uint32_t text_position) const;

private:
    void start(std::size_t capacity);
    void put(char c, std::uint32_t from_position);
    void put_run(std::string_view value, std::size_t begin, std::size_t end);

    // Left uninitialised: put() writes every place before it is read, and
    // clearing some 650 bytes a value cost encoding more than the writer.
    static constexpr std::size_t kInline = 128;
    char inline_chars_[kInline + 2];
    std::uint32_t inline_from_[kInline];
    std::vector<char> heap_chars_;
    std::vector<std::uint32_t> heap_from_;
    char* chars_ = inline_chars_;
    std::uint32_t* from_ = inline_from_;
    std::uint32_t size_ = 0;
    std::uint32_t value_size_ = 0;
    // The fast decimal path keeps no position a character: its text is the
    // value up to `kept_` characters, `inserted_` characters that stand for
    // position `inserted_from_`, and the value again from `resumed_`.
    bool positions_kept_ = true;
    std::uint32_t kept_ = 0;
    std::uint32_t inserted_ = 0;
    std::uint32_t inserted_from_ = 0;
    std::uint32_t resumed_ = 0;
};

// A character that no number may hold in any locale: NUL, ',' (the
// separator of many), or a byte outside ASCII. 0 when there is none.
std::uint32_t foreign_character_position(std::string_view value, char separator);

// Values longer than this are refused before any writer sees them.
constexpr std::size_t kMaxNumberText = 4096;

}  // namespace records
}  // namespace zuldt
