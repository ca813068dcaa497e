// SPDX-License-Identifier: MIT
// The run's options from their words: each list parses to its values and
// back, a bad word or number is refused naming the option, the word and
// what it takes, and a file's name gives its text format.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "codec_test_support.h"

namespace {

using zuldt::OptionError;
using zuldt::OptionWords;

struct WordCase {
    std::string given;
    int value;  // the enum's, as an int
};

struct WordOption {
    const char* name;
    const OptionWords& (*words)();
    std::function<int(std::string_view)> parse;
    std::function<std::string(int)> word_of;
    std::vector<WordCase> accepted;
    std::string refusal;  // of the word "x"
};

std::vector<WordOption> word_options() {
    return {
        {"record_format",
         zuldt::record_format_words,
         [](std::string_view w) { return static_cast<int>(zuldt::parse_record_format(w)); },
         [](int v) { return zuldt::record_format_word(static_cast<zuldt::RecordFormat>(v)); },
         {{"fixed", static_cast<int>(zuldt::RecordFormat::Fixed)},
          {"rdw", static_cast<int>(zuldt::RecordFormat::Rdw)},
          {"RDW", static_cast<int>(zuldt::RecordFormat::Rdw)}},
         "record_format is 'fixed', 'rdw', 'lines' or 'vb', not 'x'"},
        {"rdw_endian",
         zuldt::rdw_endian_words,
         [](std::string_view w) { return static_cast<int>(zuldt::parse_rdw_endian(w)); },
         [](int v) { return zuldt::rdw_endian_word(static_cast<zuldt::RdwEndian>(v)); },
         {{"big", static_cast<int>(zuldt::RdwEndian::Big)},
          {"Little", static_cast<int>(zuldt::RdwEndian::Little)}},
         "rdw_endian is 'big' or 'little', not 'x'"},
        {"rdw_length",
         zuldt::rdw_length_words,
         [](std::string_view w) { return static_cast<int>(zuldt::parse_rdw_length(w)); },
         [](int v) { return zuldt::rdw_length_word(static_cast<zuldt::RdwLength>(v)); },
         {{"includes-header", static_cast<int>(zuldt::RdwLength::IncludesHeader)},
          {"EXCLUDES-HEADER", static_cast<int>(zuldt::RdwLength::ExcludesHeader)}},
         "rdw_length is 'includes-header' or 'excludes-header', not 'x'"},
        {"rdw_reserved",
         zuldt::rdw_reserved_words,
         [](std::string_view w) { return static_cast<int>(zuldt::parse_rdw_reserved(w)); },
         [](int v) { return zuldt::rdw_reserved_word(static_cast<zuldt::RdwReserved>(v)); },
         {{"zero", static_cast<int>(zuldt::RdwReserved::Zero)},
          {"any", static_cast<int>(zuldt::RdwReserved::Any)}},
         "rdw_reserved is 'zero' or 'any', not 'x'"},
        {"positive_sign",
         zuldt::positive_sign_words,
         [](std::string_view w) { return static_cast<int>(zuldt::parse_positive_sign(w)); },
         [](int v) { return zuldt::positive_sign_word(static_cast<zuldt::PositiveSign>(v)); },
         {{"preferred", static_cast<int>(zuldt::PositiveSign::Preferred)},
          {"c", static_cast<int>(zuldt::PositiveSign::C)},
          {"F", static_cast<int>(zuldt::PositiveSign::F)}},
         "positive_sign is 'preferred', 'c' or 'f', not 'x'"},
        {"format",
         zuldt::text_format_words,
         [](std::string_view w) { return static_cast<int>(zuldt::parse_text_format(w)); },
         [](int v) { return zuldt::text_format_word(static_cast<zuldt::TextFormat>(v)); },
         {{"csv", static_cast<int>(zuldt::TextFormat::Csv)},
          {"jsonl", static_cast<int>(zuldt::TextFormat::JsonLines)},
          {"JsonL", static_cast<int>(zuldt::TextFormat::JsonLines)}},
         "format is 'csv' or 'jsonl', not 'x'"},
        {"json_numbers",
         zuldt::json_numbers_words,
         [](std::string_view w) { return static_cast<int>(zuldt::parse_json_numbers(w)); },
         [](int v) { return zuldt::json_numbers_word(static_cast<zuldt::JsonNumbers>(v)); },
         {{"number", static_cast<int>(zuldt::JsonNumbers::Number)},
          {"string", static_cast<int>(zuldt::JsonNumbers::String)}},
         "json_numbers is 'number' or 'string', not 'x'"},
    };
}

TEST(Options, EachWordParsesToItsValueInAnyCase) {
    for (const WordOption& option : word_options()) {
        for (const WordCase& c : option.accepted) {
            EXPECT_EQ(option.parse(c.given), c.value) << option.name << " " << c.given;
        }
    }
}

TEST(Options, EveryListedWordParsesAndIsTheWordOfItsValue) {
    for (const WordOption& option : word_options()) {
        const OptionWords& words = option.words();
        EXPECT_STREQ(words.option, option.name);
        ASSERT_GT(words.count, 1U) << option.name;
        for (const zuldt::OptionWord& word : words) {
            EXPECT_NE(std::string(word.help), "") << word.word;
            EXPECT_EQ(option.word_of(option.parse(word.word)), word.word) << option.name;
        }
    }
}

TEST(Options, TheDefaultsAreTheFirstWords) {
    EXPECT_EQ(zuldt::parse_record_format(zuldt::record_format_words().words[0].word),
              zuldt::FileFormat{}.record_format);
    const zuldt::RdwForm form = zuldt::rdw_form(zuldt::FileFormat{});
    EXPECT_EQ(zuldt::parse_rdw_endian(zuldt::rdw_endian_words().words[0].word), form.endian);
    EXPECT_EQ(zuldt::parse_rdw_length(zuldt::rdw_length_words().words[0].word), form.length);
    EXPECT_EQ(zuldt::parse_rdw_reserved(zuldt::rdw_reserved_words().words[0].word), form.reserved);
    EXPECT_EQ(form.endian, zuldt::ReaderOptions{}.rdw.endian);
    EXPECT_EQ(form.length, zuldt::ReaderOptions{}.rdw.length);
    EXPECT_EQ(form.reserved, zuldt::ReaderOptions{}.rdw.reserved);
    EXPECT_EQ(zuldt::parse_positive_sign(zuldt::positive_sign_words().words[0].word),
              zuldt::CodecOptions{}.positive_sign);
    EXPECT_EQ(zuldt::code_page_words().words[0].word, zuldt::default_code_page);
    EXPECT_EQ(zuldt::CodecOptions{}.codepage, zuldt::default_code_page);
}

TEST(Options, ABadWordNamesTheOptionTheWordAndTheWordsItTakes) {
    for (const WordOption& option : word_options()) {
        for (const std::string bad : {"x", "", "fixedx", " rdw"}) {
            try {
                option.parse(bad);
                ADD_FAILURE() << option.name << " took '" << bad << "'";
            } catch (const OptionError& error) {
                EXPECT_EQ(error.option(), option.name);
                if (bad == "x") {
                    EXPECT_EQ(std::string(error.what()), option.refusal);
                    const std::string as_written = "--" + std::string(option.name);
                    EXPECT_EQ(error.message(as_written),
                              as_written + option.refusal.substr(error.option().size()));
                }
            }
        }
    }
}

TEST(Options, NumbersOutOfTheirRangeAreRefusedWithTheRange) {
    struct RangeCase {
        std::uint64_t value, low, high;
        const char* message;  // nullptr: accepted
    };
    const RangeCase cases[] = {
        {1, 1, 1024, nullptr},
        {1024, 1, 1024, nullptr},
        {0, 1, 1024, "threads must be 1 to 1024, not 0"},
        {1025, 1, 1024, "threads must be 1 to 1024, not 1025"},
        {UINT64_MAX, 1, UINT64_MAX, nullptr},
        {0, 1, UINT64_MAX, "threads must be 1 or more, not 0"},
    };
    for (const RangeCase& c : cases) {
        if (c.message == nullptr) {
            EXPECT_NO_THROW(zuldt::check_option_range("threads", c.value, c.low, c.high));
            continue;
        }
        try {
            zuldt::check_option_range("threads", c.value, c.low, c.high);
            ADD_FAILURE() << c.value << " taken";
        } catch (const OptionError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(Options, ARecordLengthOutsideTheLayoutsRangeNamesTheOption) {
    const zuldt::Layout layout = codec_test::layout_of("01 R.\n   05 A PIC X(9).\n");
    for (const std::uint32_t length : {1U, 8U, zuldt::max_record_length + 1}) {
        zuldt::CodecOptions options;
        options.record_length = length;
        try {
            zuldt::RecordCodec codec(layout, options);
            ADD_FAILURE() << length << " taken";
        } catch (const OptionError& error) {
            EXPECT_EQ(error.option(), "record_length");
            EXPECT_EQ(std::string(error.what()),
                      "record_length must be 9 (the layout's smallest record) to 1073741824 "
                      "(1 GiB), not " +
                          std::to_string(length));
        }
    }
    for (const std::uint32_t length : {9U, zuldt::max_record_length}) {
        zuldt::CodecOptions options;
        options.record_length = length;
        EXPECT_NO_THROW(zuldt::RecordCodec(layout, options)) << length;
    }
}

TEST(Options, ACodePageIsCheckedAsTheCodecWouldLoadIt) {
    for (const zuldt::OptionWord& page : zuldt::code_page_words()) {
        EXPECT_NO_THROW(zuldt::check_code_page(page.word)) << page.word;
    }
    for (const char* bad : {"cp99999", "UTF-8", ""}) {
        try {
            zuldt::check_code_page(bad);
            ADD_FAILURE() << bad << " taken";
        } catch (const zuldt::CodecError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("\"" + std::string(bad) + "\""), std::string::npos) << message;
            EXPECT_NE(message.find("cp1140"), std::string::npos) << message;
        }
    }
}

TEST(Options, AFilesNameGivesItsTextFormat) {
    struct PathCase {
        const char* path;
        zuldt::TextFormat format;
    };
    const PathCase cases[] = {
        {"out.jsonl", zuldt::TextFormat::JsonLines},
        {"dir/OUT.NDJSON", zuldt::TextFormat::JsonLines},
        {"a.csv", zuldt::TextFormat::Csv},
        {"jsonl", zuldt::TextFormat::Csv},
        {"data.jsonl.gz", zuldt::TextFormat::Csv},
        {"x.jsonl/", zuldt::TextFormat::Csv},
        {"-", zuldt::TextFormat::Csv},
        {"", zuldt::TextFormat::Csv},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(zuldt::text_format_for_path(c.path), c.format) << c.path;
    }
}

}  // namespace
