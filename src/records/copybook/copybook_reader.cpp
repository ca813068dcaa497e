// SPDX-License-Identifier: MIT
#include <zuldt_records.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#include "copybook/copybook_build.h"
#include "copybook/copybook_entries.h"
#include "copybook/copybook_source.h"
#include "copybook/copybook_tokens.h"
#include "copybook/copybook_words.h"

namespace zuldt {

namespace {

using namespace copybook;

// A copybook that begins below level 01 gets a record named after its file
// ("customer.cpy": CUSTOMER), where that makes a data name. Names are kept
// upper-cased throughout, as users know them from listings.
std::string made_up_record_name(std::string_view file_name) {
    const std::size_t slash = file_name.find_last_of("/\\");
    std::string_view stem =
        slash == std::string_view::npos ? file_name : file_name.substr(slash + 1);
    const std::size_t dot = stem.find_last_of('.');
    if (dot != std::string_view::npos && dot != 0) {
        stem = stem.substr(0, dot);
    }
    bool letter = false;
    for (const char c : stem) {
        if (is_letter(c)) {
            letter = true;
        } else if (!is_digit(c) && c != '-' && c != '_') {
            return "RECORD";
        }
    }
    if (!letter || stem.front() == '-' || stem.back() == '-') {
        return "RECORD";
    }
    return ascii_upper(stem);
}

}  // namespace

namespace {

[[noreturn]] void refuse_size(const std::string& file) {
    throw LayoutError(SourcePosition{file, 0, 0}, "the copybook is larger than 16 MiB (" +
                                                      std::to_string(max_copybook_size) +
                                                      " bytes), more than any copybook holds");
}

}  // namespace

namespace {

Layout layout_of(const SourceLines& source, std::string_view text, std::string_view file_name,
                 const LayoutOptions& options) {
    const std::string file(file_name);
    const std::vector<Entry> entries = parse_entries(tokenize(source.code, file), file);
    if (entries.empty()) {
        const std::uint32_t line = text.empty() ? 0 : 1;
        refuse(file, Place{line, line}, "the copybook describes no data item");
    }
    Tree tree = arrange_items(entries, made_up_record_name(file_name), file);
    type_fields(tree, entries, file);
    link_counters(tree, file);

    Layout layout;
    layout.items = std::move(tree.items);
    choose_alternatives(layout.items, options, file);
    measure_items(layout, file);
    lay_out_columns(layout, file);
    const std::uint32_t record = active_record(layout.items);
    for (std::uint32_t i = record; i < layout.items.size(); ++i) {
        if (layout.items[i].depending_on >= 0 && record_of(layout.items, i) == record) {
            layout.variable_length = true;
        }
    }
    return layout;
}

}  // namespace

Layout read_copybook(std::string_view text, std::string_view file_name,
                     const LayoutOptions& options) {
    const std::string file(file_name);
    if (text.size() > max_copybook_size) {
        refuse_size(file);
    }
    const SourceLines source = code_lines(text, file, options.format);
    try {
        return layout_of(source, text, file_name, options);
    } catch (const LayoutError& error) {
        // A refusal of a line the text's own format governed says what told
        // that format, since a wrong guess shows as any fault at all.
        const std::uint32_t line = error.where().line;
        if (source.choice.empty() || line == 0 || line >= source.chosen_until) {
            throw;
        }
        throw LayoutError(error.where(), error.reason() + " (" + source.choice + ")");
    }
}

Layout read_copybook_file(const std::string& path, const LayoutOptions& options) {
    const auto cannot_read = [&path](int error) {
        return LayoutError(SourcePosition{path, 0, 0},
                           "cannot read the copybook: " + std::generic_category().message(error));
    };
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    if (stream == nullptr) {
        throw cannot_read(errno);
    }
    // One byte past the cap tells a copybook of exactly the cap from a
    // larger one; a device or a FIFO is never read further.
    std::string text;
    char buffer[65536];
    std::size_t got = 0;
    while (text.size() <= max_copybook_size &&
           (got = std::fread(
                buffer, 1, std::min(sizeof buffer, max_copybook_size + 1 - text.size()), stream)) >
               0) {
        text.append(buffer, got);
    }
    const int error = std::ferror(stream) != 0 ? errno : 0;
    if (std::fclose(stream) != 0 && error == 0) {
        throw cannot_read(errno);
    }
    if (error != 0) {
        throw cannot_read(error);
    }
    if (text.size() > max_copybook_size) {
        refuse_size(path);
    }
    return read_copybook(text, path, options);
}

}  // namespace zuldt
