// SPDX-License-Identifier: MIT
// The words of the run's options, each list written once, and their parsing.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fields/code_page.h"
#include "zuldt_records.hpp"

namespace zuldt {

namespace {

constexpr std::array<OptionWord, 4> record_formats = {{
    {"fixed",
     "records back to back, each the layout's largest length (or its counters' with "
     "--variable-occurs)"},
    {"rdw", "each record after a 4-byte record descriptor word"},
    {"lines",
     "one record a line, ended by LF or CRLF, for ASCII files (an ASCII code page); text "
     "fields a short line does not reach read as blanks"},
    {"vb",
     "variable blocked: blocks of RDW records, each block after a 4-byte block descriptor "
     "word"},
}};

constexpr std::array<OptionWord, 2> rdw_endians = {{
    {"big", "the length in bytes 0-1, high byte first; bytes 2-3 zero (as the host writes it)"},
    {"little",
     "bytes 0-1 zero; the length in bytes 2-3, low byte first (as PC transfer "
     "tools write it)"},
}};

constexpr std::array<OptionWord, 2> rdw_lengths = {{
    {"includes-header", "the length counts the descriptor's 4 bytes (as the host writes it)"},
    {"excludes-header", "the length counts the record's data alone"},
}};

constexpr std::array<OptionWord, 2> rdw_reserveds = {{
    {"zero", "the descriptor's two reserved bytes must be zero"},
    {"any", "the reserved bytes are not examined (written zero)"},
}};

constexpr std::array<OptionWord, 3> positive_signs = {{
    {"preferred", "C for signed fields, F for unsigned, as host compilers write them"},
    {"c", "C for every positive number"},
    {"f", "F for every positive number"},
}};

constexpr std::array<OptionWord, 2> float_formats = {{
    {"ibm", "COMP-1 and COMP-2 in IBM hexadecimal floating point, as the host writes them"},
    {"ieee", "COMP-1 and COMP-2 in IEEE 754 binary32 and binary64, big-endian"},
}};

constexpr std::array<OptionWord, 2> text_formats = {{
    {"csv", "a header row naming the columns, then one row a record"},
    {"jsonl", "JSON lines: one object a record"},
}};

constexpr std::array<OptionWord, 2> json_numbers = {{
    {"number", "numbers as JSON numbers, written as in CSV (12.50)"},
    {"string", "numbers as JSON strings (\"12.50\")"},
}};

constexpr std::array<OptionWord, 2> json_shapes = {{
    {"flat", "one key a column, named as the CSV header names it"},
    {"nested", "groups as objects, OCCURS as arrays (as long as the counter says)"},
}};

constexpr std::array<OptionWord, 2> json_roots = {{
    {"keep", "nested JSON keeps the record's level-01 name as the outer key"},
    {"drop", "nested JSON begins with the level-01 item's members"},
}};

constexpr std::array<OptionWord, 5> generated_columns = {{
    {"record", "_record, the record's number from 1"},
    {"offset", "_offset, the file offset of the record's first data byte"},
    {"length", "_length, the record's data length without descriptors"},
    {"segment", "_segment, the record's segment id"},
    {"file", "_file, the input file's name as given"},
}};

constexpr std::array<OptionWord, 3> segment_defaults = {{
    {"refuse",
     "a record whose segment id is mapped to no alternative is refused (UNKNOWN_SEGMENT)"},
    {"first", "such a record is decoded with the first alternative of the segments' area"},
    {"skip", "such a record is left out of the output"},
}};

constexpr std::array<OptionWord, 3> copybook_formats = {{
    {"auto", "told by the text: fixed when every line fits columns 1-6, 7 and 8-72"},
    {"fixed",
     "columns 1-6 a sequence area, 7 the indicator ('*' or '/' a comment, '-' a "
     "continuation) or the code's first column, code to column 72"},
    {"free", "code anywhere on the line, comments after '*>'"},
}};

constexpr std::array<OptionWord, 3> blank_number_words = {{
    {"refuse", "a zoned field of blanks only is refused"},
    {"null", "it has no value (an empty CSV cell, JSON null); encode writes blanks for none"},
    {"zero",
     "it is zero (but under strict decoding, where it would not encode back the same); "
     "encode writes zero for no value"},
}};

constexpr std::array<OptionWord, 2> decimal_points = {{
    {"period", "'.' is the decimal point of edited pictures, ',' groups digits"},
    {"comma", "',' is the decimal point of edited pictures, '.' groups digits"},
}};

constexpr std::array<OptionWord, 8> code_pages = {{
    {"cp037", "EBCDIC of the USA and Canada"},
    {"cp273", "EBCDIC of Germany and Austria"},
    {"cp500", "international EBCDIC"},
    {"cp1047", "EBCDIC of open systems (Latin-1)"},
    {"cp1140", "cp037 with the euro sign"},
    {"ascii", "data already in ASCII (PC zoned numbers)"},
    {"latin1", "ASCII data with ISO-8859-1 accents (PC zoned numbers, as ascii)"},
    {"cp1252", "ASCII data with Windows Western accents (PC zoned numbers, as ascii)"},
}};

constexpr std::array<OptionWord, 2> binary_digit_limits = {{
    {"picture",
     "a binary value has no more digits than its picture (the default with --strict, as the "
     "host's TRUNC(STD) keeps them)"},
    {"bytes",
     "a binary value takes the whole range of its bytes (the default otherwise, as COMP-5 and "
     "TRUNC(BIN) data need)"},
}};

template <std::size_t N>
constexpr OptionWords words_of(const char* option,
                               const std::array<OptionWord, N>& words) noexcept {
    return OptionWords{option, words.data(), N};
}

constexpr OptionWords record_format_list = words_of("record_format", record_formats);
constexpr OptionWords rdw_endian_list = words_of("rdw_endian", rdw_endians);
constexpr OptionWords rdw_length_list = words_of("rdw_length", rdw_lengths);
constexpr OptionWords rdw_reserved_list = words_of("rdw_reserved", rdw_reserveds);
constexpr OptionWords positive_sign_list = words_of("positive_sign", positive_signs);
constexpr OptionWords float_format_list = words_of("float_format", float_formats);
constexpr OptionWords text_format_list = words_of("format", text_formats);
constexpr OptionWords json_numbers_list = words_of("json_numbers", json_numbers);
constexpr OptionWords code_page_list = words_of("codepage", code_pages);
constexpr OptionWords json_shape_list = words_of("json_shape", json_shapes);
constexpr OptionWords json_root_list = words_of("json_root", json_roots);
constexpr OptionWords add_columns_list = words_of("add_columns", generated_columns);
constexpr OptionWords segment_default_list = words_of("segment_default", segment_defaults);
constexpr OptionWords copybook_format_list = words_of("copybook_format", copybook_formats);
constexpr OptionWords blank_numbers_list = words_of("blank_numbers", blank_number_words);
constexpr OptionWords binary_digits_list = words_of("binary_digits", binary_digit_limits);
constexpr OptionWords decimal_point_list = words_of("decimal_point", decimal_points);

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_word(std::string_view given, std::string_view word) {
    if (given.size() != word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < given.size(); ++i) {
        if (lower(given[i]) != word[i]) {
            return false;
        }
    }
    return true;
}

// "'a', 'b' or 'c'"
std::string alternatives(const OptionWords& words) {
    std::string text;
    for (std::size_t i = 0; i < words.count; ++i) {
        if (i > 0) {
            text += i + 1 == words.count ? " or " : ", ";
        }
        text += "'" + std::string(words.words[i].word) + "'";
    }
    return text;
}

// The index of `given` in `words`; the list's order is the enum's.
template <typename Value>
Value parse_word(const OptionWords& words, std::string_view given) {
    for (std::size_t i = 0; i < words.count; ++i) {
        if (same_word(given, words.words[i].word)) {
            return static_cast<Value>(i);
        }
    }
    throw OptionError(words.option, "is " + alternatives(words), "'" + std::string(given) + "'");
}

template <typename Value>
const char* word_of(const OptionWords& words, Value value) {
    const auto index = static_cast<std::size_t>(value);
    return index < words.count ? words.words[index].word : "";
}

bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           same_word(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace

const OptionWords& record_format_words() { return record_format_list; }
const OptionWords& rdw_endian_words() { return rdw_endian_list; }
const OptionWords& rdw_length_words() { return rdw_length_list; }
const OptionWords& rdw_reserved_words() { return rdw_reserved_list; }
const OptionWords& positive_sign_words() { return positive_sign_list; }
const OptionWords& float_format_words() { return float_format_list; }
const OptionWords& text_format_words() { return text_format_list; }
const OptionWords& json_numbers_words() { return json_numbers_list; }
const OptionWords& code_page_words() { return code_page_list; }
const OptionWords& json_shape_words() { return json_shape_list; }
const OptionWords& json_root_words() { return json_root_list; }
const OptionWords& add_columns_words() { return add_columns_list; }
const OptionWords& segment_default_words() { return segment_default_list; }
const OptionWords& copybook_format_words() { return copybook_format_list; }
const OptionWords& blank_numbers_words() { return blank_numbers_list; }
const OptionWords& binary_digits_words() { return binary_digits_list; }
const OptionWords& decimal_point_words() { return decimal_point_list; }

// The word given comes from the user: it is shown printable.
OptionError::OptionError(std::string option, std::string expected, const std::string& given)
    : std::invalid_argument(option + " " + expected +
                            (given.empty() ? std::string() : ", not " + printable(given))),
      option_(std::move(option)),
      expected_(std::move(expected)),
      given_(printable(given)) {}

std::string OptionError::message(std::string_view option_as_written) const {
    return std::string(option_as_written) + " " + expected_ +
           (given_.empty() ? std::string() : ", not " + given_);
}

// The enums' order is their lists' order: parse_word and word_of rely on it.
static_assert(static_cast<std::size_t>(RecordFormat::Rdw) == 1);
static_assert(static_cast<std::size_t>(RecordFormat::Lines) == 2);
static_assert(static_cast<std::size_t>(RecordFormat::Vb) == 3);
static_assert(static_cast<std::size_t>(RdwEndian::Little) == 1);
static_assert(static_cast<std::size_t>(RdwLength::ExcludesHeader) == 1);
static_assert(static_cast<std::size_t>(RdwReserved::Any) == 1);
static_assert(static_cast<std::size_t>(PositiveSign::F) == 2);
static_assert(static_cast<std::size_t>(FloatFormat::Ieee) == 1);
static_assert(static_cast<std::size_t>(TextFormat::JsonLines) == 1);
static_assert(static_cast<std::size_t>(JsonNumbers::String) == 1);
static_assert(static_cast<std::size_t>(JsonShape::Nested) == 1);
static_assert(static_cast<std::size_t>(JsonRoot::Drop) == 1);
static_assert(static_cast<std::size_t>(GeneratedColumn::File) == 4);
static_assert(static_cast<std::size_t>(SegmentDefault::Skip) == 2);
static_assert(static_cast<std::size_t>(CopybookFormat::Free) == 2);
static_assert(static_cast<std::size_t>(BlankNumbers::Zero) == 2);
static_assert(static_cast<std::size_t>(BinaryDigits::Bytes) == 1);
static_assert(static_cast<std::size_t>(DecimalPoint::Comma) == 1);

RecordFormat parse_record_format(std::string_view word) {
    return parse_word<RecordFormat>(record_format_list, word);
}
RdwEndian parse_rdw_endian(std::string_view word) {
    return parse_word<RdwEndian>(rdw_endian_list, word);
}
RdwLength parse_rdw_length(std::string_view word) {
    return parse_word<RdwLength>(rdw_length_list, word);
}
RdwReserved parse_rdw_reserved(std::string_view word) {
    return parse_word<RdwReserved>(rdw_reserved_list, word);
}
PositiveSign parse_positive_sign(std::string_view word) {
    return parse_word<PositiveSign>(positive_sign_list, word);
}

FloatFormat parse_float_format(std::string_view word) {
    return parse_word<FloatFormat>(float_format_list, word);
}
TextFormat parse_text_format(std::string_view word) {
    return parse_word<TextFormat>(text_format_list, word);
}
JsonNumbers parse_json_numbers(std::string_view word) {
    return parse_word<JsonNumbers>(json_numbers_list, word);
}
BinaryDigits parse_binary_digits(std::string_view word) {
    return parse_word<BinaryDigits>(binary_digits_list, word);
}

SegmentDefault parse_segment_default(std::string_view word) {
    return parse_word<SegmentDefault>(segment_default_list, word);
}
CopybookFormat parse_copybook_format(std::string_view word) {
    return parse_word<CopybookFormat>(copybook_format_list, word);
}
BlankNumbers parse_blank_numbers(std::string_view word) {
    return parse_word<BlankNumbers>(blank_numbers_list, word);
}

JsonShape parse_json_shape(std::string_view word) {
    return parse_word<JsonShape>(json_shape_list, word);
}
JsonRoot parse_json_root(std::string_view word) {
    return parse_word<JsonRoot>(json_root_list, word);
}
GeneratedColumn parse_generated_column(std::string_view word) {
    return parse_word<GeneratedColumn>(add_columns_list, word);
}

std::vector<GeneratedColumn> parse_add_columns(std::string_view words) {
    std::vector<GeneratedColumn> columns;
    for (;;) {
        const std::size_t comma = words.find(',');
        columns.push_back(parse_generated_column(words.substr(0, comma)));
        if (comma == std::string_view::npos) {
            return columns;
        }
        words.remove_prefix(comma + 1);
    }
}

const char* record_format_word(RecordFormat format) { return word_of(record_format_list, format); }
const char* rdw_endian_word(RdwEndian endian) { return word_of(rdw_endian_list, endian); }
const char* rdw_length_word(RdwLength length) { return word_of(rdw_length_list, length); }
const char* rdw_reserved_word(RdwReserved reserved) { return word_of(rdw_reserved_list, reserved); }
const char* positive_sign_word(PositiveSign sign) { return word_of(positive_sign_list, sign); }
const char* float_format_word(FloatFormat format) { return word_of(float_format_list, format); }
const char* text_format_word(TextFormat format) { return word_of(text_format_list, format); }
const char* json_numbers_word(JsonNumbers numbers) { return word_of(json_numbers_list, numbers); }
const char* json_shape_word(JsonShape shape) { return word_of(json_shape_list, shape); }
const char* json_root_word(JsonRoot root) { return word_of(json_root_list, root); }
const char* generated_column_word(GeneratedColumn column) {
    return word_of(add_columns_list, column);
}
const char* binary_digits_word(BinaryDigits digits) { return word_of(binary_digits_list, digits); }

const char* segment_default_word(SegmentDefault unknown) {
    return word_of(segment_default_list, unknown);
}
const char* copybook_format_word(CopybookFormat format) {
    return word_of(copybook_format_list, format);
}
const char* blank_numbers_word(BlankNumbers blanks) { return word_of(blank_numbers_list, blanks); }
DecimalPoint parse_decimal_point(std::string_view word) {
    return parse_word<DecimalPoint>(decimal_point_list, word);
}
const char* decimal_point_word(DecimalPoint point) { return word_of(decimal_point_list, point); }

void check_code_page(std::string_view name) { static_cast<void>(records::load_code_page(name)); }

TextFormat text_format_for_path(std::string_view path) {
    if (ends_with_ignoring_case(path, ".jsonl") || ends_with_ignoring_case(path, ".ndjson")) {
        return TextFormat::JsonLines;
    }
    return TextFormat::Csv;
}

void check_option_range(const char* option, std::uint64_t value, std::uint64_t low,
                        std::uint64_t high) {
    if (value < low || value > high) {
        throw OptionError(option,
                          "must be " + std::to_string(low) +
                              (high == UINT64_MAX ? " or more" : " to " + std::to_string(high)),
                          std::to_string(value));
    }
}

}  // namespace zuldt
