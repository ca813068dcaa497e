// SPDX-License-Identifier: MIT
// The record layer's option words, limits and defaults as the package sees
// them: its docstrings list the words, and each word is parsed by the
// record layer (a refused word is a ValueError with its message, as every
// zuldt::OptionError is: it is a std::invalid_argument).
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <type_traits>

#include "bindings.h"
#include "zuldt_records.hpp"

namespace py = pybind11;

namespace zuldt::python {

namespace {

py::list words_of(const zuldt::OptionWords& words) {
    py::list list;
    for (const zuldt::OptionWord& word : words) {
        list.append(py::make_tuple(word.word, word.help));
    }
    return list;
}

// The word `given` stands for, as the record layer spells it.
std::string parse_option(const std::string& option, const std::string& given) {
    if (option == zuldt::record_format_words().option) {
        return zuldt::record_format_word(zuldt::parse_record_format(given));
    }
    if (option == zuldt::rdw_endian_words().option) {
        return zuldt::rdw_endian_word(zuldt::parse_rdw_endian(given));
    }
    if (option == zuldt::rdw_length_words().option) {
        return zuldt::rdw_length_word(zuldt::parse_rdw_length(given));
    }
    if (option == zuldt::rdw_reserved_words().option) {
        return zuldt::rdw_reserved_word(zuldt::parse_rdw_reserved(given));
    }
    if (option == zuldt::positive_sign_words().option) {
        return zuldt::positive_sign_word(zuldt::parse_positive_sign(given));
    }
    if (option == zuldt::float_format_words().option) {
        return zuldt::float_format_word(zuldt::parse_float_format(given));
    }
    if (option == zuldt::text_format_words().option) {
        return zuldt::text_format_word(zuldt::parse_text_format(given));
    }
    if (option == zuldt::json_numbers_words().option) {
        return zuldt::json_numbers_word(zuldt::parse_json_numbers(given));
    }
    if (option == zuldt::add_columns_words().option) {
        return zuldt::generated_column_word(zuldt::parse_generated_column(given));
    }
    if (option == zuldt::segment_default_words().option) {
        return zuldt::segment_default_word(zuldt::parse_segment_default(given));
    }
    if (option == zuldt::copybook_format_words().option) {
        return zuldt::copybook_format_word(zuldt::parse_copybook_format(given));
    }
    if (option == zuldt::blank_numbers_words().option) {
        return zuldt::blank_numbers_word(zuldt::parse_blank_numbers(given));
    }
    if (option == zuldt::binary_digits_words().option) {
        return zuldt::binary_digits_word(zuldt::parse_binary_digits(given));
    }
    if (option == zuldt::decimal_point_words().option) {
        return zuldt::decimal_point_word(zuldt::parse_decimal_point(given));
    }
    throw py::key_error("no option " + option + " takes words");
}

}  // namespace

zuldt::FileFormat file_format_of(const std::string& record_format, std::uint32_t record_length,
                                 const std::string& rdw_endian, const std::string& rdw_length,
                                 const std::string& rdw_reserved, bool variable_occurs,
                                 bool segment_length, const py::dict& framing) {
    zuldt::FileFormat file;
    file.record_format = zuldt::parse_record_format(record_format);
    file.record_length = record_length;
    file.rdw_endian = zuldt::parse_rdw_endian(rdw_endian);
    file.rdw_length = zuldt::parse_rdw_length(rdw_length);
    file.rdw_reserved = zuldt::parse_rdw_reserved(rdw_reserved);
    file.variable_occurs = variable_occurs;
    file.segment_length = segment_length;
    const auto number = [&framing](const char* key, auto& value) {
        if (framing.contains(key)) {
            value = framing[key].cast<std::remove_reference_t<decltype(value)>>();
        }
    };
    if (framing.contains("record_length_field") && !framing["record_length_field"].is_none()) {
        file.record_length_field = framing["record_length_field"].cast<std::string>();
    }
    number("record_length_adjust", file.record_length_adjust);
    number("skip_header", file.skip_header);
    number("skip_trailer", file.skip_trailer);
    number("record_prefix", file.record_prefix);
    number("record_suffix", file.record_suffix);
    number("block_size", file.block_size);
    return file;
}

zuldt::SegmentOptions segment_options_of(
    const std::string& field,
    const std::vector<std::pair<std::string, std::vector<std::string>>>& alternatives,
    const std::string& unknown, const std::vector<std::string>& filter) {
    zuldt::SegmentOptions options;
    options.field = field;
    for (const auto& [alternative, ids] : alternatives) {
        options.alternatives.push_back({alternative, ids});
    }
    options.unknown = zuldt::parse_segment_default(unknown);
    options.filter = filter;
    return options;
}

void bind_option_words(py::module_& module) {
    using namespace pybind11::literals;
    module.attr("default_code_page") = std::string(zuldt::default_code_page);
    module.attr("max_record_length") = zuldt::max_record_length;
    module.attr("max_threads") = zuldt::max_threads;
    module.attr("default_block_size") = zuldt::default_block_size;
    module.attr("max_block_size") = zuldt::max_block_size;
    module.attr("max_skip_trailer") = zuldt::max_skip_trailer;
    module.def("option_words", [] {
        py::dict words;
        for (const zuldt::OptionWords* list :
             {&zuldt::record_format_words(), &zuldt::rdw_endian_words(), &zuldt::rdw_length_words(),
              &zuldt::rdw_reserved_words(), &zuldt::positive_sign_words(),
              &zuldt::float_format_words(), &zuldt::text_format_words(),
              &zuldt::json_numbers_words(), &zuldt::code_page_words(), &zuldt::add_columns_words(),
              &zuldt::segment_default_words(), &zuldt::copybook_format_words(),
              &zuldt::blank_numbers_words(), &zuldt::binary_digits_words(),
              &zuldt::decimal_point_words()}) {
            words[list->option] = words_of(*list);
        }
        return words;
    });
    module.def("parse_option", &parse_option, "option"_a, "word"_a);
}

}  // namespace zuldt::python
