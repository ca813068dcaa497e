// SPDX-License-Identifier: MIT
// Edited pictures: what each byte of a numeric edited item (Z * 9 + - CR
// DB $ . , B 0 / V) or an alphanumeric edited item (X A 9 with B 0 /)
// shows, read once from the PICTURE string as a list of runs, the form
// that the copybook reader checks and the edited field converters walk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zuldt_records.hpp"

namespace zuldt {
namespace records {

enum class EditSymbol : std::uint8_t {
    Digit,       // 9: always a digit
    Suppress,    // Z: a digit, a blank while leading zeros are replaced
    Protect,     // *: a digit, '*' while leading zeros are replaced
    FloatFirst,  // the first symbol of a floating string: room for its character only
    Float,       // a later one: a digit, or the floating character just before the first
    Insert,      // B 0 / and the grouping mark: `ch` once the number has begun
    Point,       // the decimal point, `ch`
    Sign,        // a fixed + or -: `ch`
    Credit,      // CR or DB, two bytes: `ch` is 'C' or 'D'
    Currency,    // a fixed currency sign
    Character,   // edited text: a character of the value (X, A or 9)
};

struct EditRun {
    EditSymbol symbol = EditSymbol::Digit;
    char ch = 0;
    std::uint32_t count = 1;  // positions; a Credit run is one of two bytes
};

struct EditedPicture {
    std::string written;  // the PICTURE string as the copybook has it
    std::vector<EditRun> runs;
    std::uint32_t length = 0;  // bytes
    bool text = false;         // alphanumeric edited
    // Numeric edited only:
    std::uint16_t digits = 0;  // digit positions
    std::uint16_t scale = 0;   // of them after the point or V
    bool shows_sign = false;   // + - CR or DB: a negative value can be written
    char float_char = 0;       // '$', '+' or '-' of a floating string, else 0
    bool protect = false;      // '*' check protection
    // Every digit position is Z or floating: zero is a field of blanks.
    bool all_suppressed = false;
    bool blank_when_zero = false;  // BLANK WHEN ZERO
    char point = '.';              // the decimal point's byte ('.' or ',')
};

// Edited pictures are at most this many bytes long; numeric ones, whose
// text is built on the stack, at most kMaxEditedNumberLength bytes and
// kMaxEditedDigits digits.
constexpr std::uint32_t kMaxEditedLength = 4096;
constexpr std::uint32_t kMaxEditedNumberLength = 255;
constexpr std::uint16_t kMaxEditedDigits = 38;

// Whether a picture is an edited one: one of Z * + - CR DB $ . , B 0 / among
// its symbols (repeat counts aside).
bool is_edited_picture(std::string_view picture);

// Why a picture is not a valid edited picture: the index of the symbol at
// fault in the string, and the reason.
struct PictureFault {
    std::size_t index = 0;
    std::string reason;
};

// Reads an edited picture with `point` as its decimal point. False, with
// `fault` set, for one that the rules of editing do not allow or that
// holds symbols not read here (P, S, E).
bool parse_edited_picture(std::string_view picture, DecimalPoint point, EditedPicture& result,
                          PictureFault& fault);

}  // namespace records
}  // namespace zuldt
