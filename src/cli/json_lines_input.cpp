// SPDX-License-Identifier: MIT
#include "json_lines_input.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "command_error.h"
#include "utf8_check.h"

namespace zuldt::cli {
namespace {

namespace json = simdjson::ondemand;

// How much of `text` JSON's number grammar takes, or npos where the
// grammar fails; the codec then judges the digits.
std::size_t json_number_end(std::string_view text) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
        }
        return i - from;
    };
    if (i < text.size() && text[i] == '-') {
        ++i;
    }
    const std::size_t first = i;
    const std::size_t whole = digits();
    if (whole == 0 || (whole > 1 && text[first] == '0')) {
        return std::string_view::npos;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (digits() == 0) {
            return std::string_view::npos;
        }
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        if (digits() == 0) {
            return std::string_view::npos;
        }
    }
    return i;
}

// A character that could still be part of a number token.
bool continues_number(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

// Where the object a line begins with ends (just past its closing brace),
// or npos when the line begins with no object or ends inside it. Strings
// are stepped over, so braces in them do not count.
std::size_t object_end(std::string_view line) {
    std::size_t i = line.find_first_not_of(" \t\r");
    if (i == std::string_view::npos || line[i] != '{') {
        return std::string_view::npos;
    }
    std::size_t depth = 0;
    bool in_string = false;
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (in_string) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && --depth == 0) {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

const char* type_name(json::json_type type) {
    switch (type) {
        case json::json_type::boolean:
            return "boolean";
        case json::json_type::array:
            return "array";
        default:
            return "object";
    }
}

}  // namespace

JsonLinesInput::JsonLinesInput(ByteSource& source, const Layout& layout, const ColumnNames& names,
                               const std::vector<JsonNode>* nested)
    : source_(source),
      names_(names),
      longest_(static_cast<std::size_t>(
          std::min<std::uint64_t>(longest_json_line(layout), SIZE_MAX - 1))),
      given_on_(layout.columns.size(), 0),
      nested_(nested) {}

std::string JsonLinesInput::place() const { return line_place(source_.name(), line_number_); }

bool JsonLinesInput::next(TextRecord& record) {
    while (source_.read_line(line_, longest_)) {
        ++line_number_;
        if (line_.size() > longest_) {
            throw CommandError(exit_refused,
                               fmt::format("{}: the line is longer than {} bytes, more than any "
                                           "record of the layout needs; reading stopped there",
                                           place(), longest_));
        }
        if (line_number_ == 1 && line_.compare(0, byte_order_mark.size(), byte_order_mark) == 0) {
            line_.erase(0, byte_order_mark.size());
        }
        if (line_.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        if (const std::size_t bad = find_invalid_utf8(line_); bad != std::string::npos) {
            refuse_not_utf8(place(), line_, bad, "the line");
        }
        // The parser would call a whole object followed by more text a
        // document that ended early.
        if (const std::size_t end = object_end(line_); end != std::string_view::npos) {
            if (const std::size_t rest = line_.find_first_not_of(" \t\r", end);
                rest != std::string::npos) {
                throw CommandError(
                    exit_refused, fmt::format("{}: text after the JSON object at byte {} (\"{}\"); "
                                              "write one object a line",
                                              place(), rest + 1, line_.substr(rest, 20)));
            }
        }
        record.values.assign(given_on_.size(), std::nullopt);
        record.line = line_number_;
        read_object(record);
        return true;
    }
    return false;
}

namespace {

[[noreturn]] void malformed(const std::string& place, simdjson::error_code error) {
    throw CommandError(exit_refused, fmt::format("{}: not a JSON object: {}", place,
                                                 simdjson::error_message(error)));
}

// A member of an object, its key unescaped into `key`; `place` names the
// line, and is asked only for a fault.
template <typename Member, typename Place>
json::field take_member(Member&& member, std::string_view& key, const Place& place) {
    json::field field;
    if (const auto error = std::forward<Member>(member).get(field)) {
        malformed(place(), error);
    }
    if (const auto error = field.unescaped_key().get(key)) {
        malformed(place(), error);
    }
    return field;
}

}  // namespace

void JsonLinesInput::read_object(TextRecord& record) {
    padded_.resize(line_.size() + simdjson::SIMDJSON_PADDING);
    std::memcpy(padded_.data(), line_.data(), line_.size());
    json::document document;
    if (const auto error =
            parser_.iterate(padded_.data(), line_.size(), padded_.size()).get(document)) {
        malformed(place(), error);
    }
    json::object object;
    if (const auto error = document.get_object().get(object)) {
        malformed(place(), error);
    }
    if (nested_ != nullptr) {
        read_members(object, 0, static_cast<std::uint32_t>(nested_->size()), "", record);
    } else {
        for (auto member : object) {
            std::string_view key;
            json::field field = take_member(std::move(member), key, [this] { return place(); });
            if (names_.passed_over(key)) {
                continue;
            }
            const std::uint32_t column =
                names_.column_named(key, source_.name(), line_number_, "key");
            read_value(field.value(), key, column, record);
        }
    }
    if (document.current_location().error() == simdjson::SUCCESS) {
        throw CommandError(
            exit_refused,
            fmt::format("{}: text after the JSON object; write one object a line", place()));
    }
}

void JsonLinesInput::read_members(json::object object, std::uint32_t begin, std::uint32_t end,
                                  std::string_view group, TextRecord& record) {
    const std::vector<JsonNode>& nodes = *nested_;
    for (auto member : object) {
        std::string_view key;
        json::field field = take_member(std::move(member), key, [this] { return place(); });
        const auto member_named = [&](std::string_view name) {
            std::uint32_t n = begin;
            while (n < end && nodes[n].name != name) {
                n = nodes[n].end;
            }
            return n;
        };
        if (const std::uint32_t n = member_named(key); n < end) {
            read_node(field.value(), n, key, record);
            continue;
        }
        // A member's hex key, or at the top a generated column.
        const std::string_view base = hex_column_base(key);
        const bool hex = !base.empty() && member_named(base) < end;
        if (hex || (group.empty() && names_.passed_over(key))) {
            continue;
        }
        throw CommandError(
            exit_usage,
            fmt::format(
                "{}: key \"{}\" is no member of {} in the layout ('zuldt layout' lists "
                "the fields)",
                place(), printable(key),
                group.empty() ? std::string("the line's object") : "group " + printable(group)));
    }
}

void JsonLinesInput::read_node(json::value value, std::uint32_t n, std::string_view key,
                               TextRecord& record) {
    const JsonNode& node = (*nested_)[n];
    json::json_type type{};
    if (const auto error = value.type().get(type)) {
        malformed(place(), error);
    }
    switch (node.kind) {
        case JsonNode::Kind::Value:
            read_value(value, key, node.column, record);
            return;
        case JsonNode::Kind::Object: {
            json::object object;
            if (type != json::json_type::object ||
                value.get_object().get(object) != simdjson::SUCCESS) {
                throw CommandError(exit_refused,
                                   fmt::format("{}: key \"{}\" is a group: give an object", place(),
                                               printable(key)));
            }
            read_members(object, n + 1, node.end, key, record);
            return;
        }
        case JsonNode::Kind::Array: {
            json::array array;
            if (type != json::json_type::array ||
                value.get_array().get(array) != simdjson::SUCCESS) {
                throw CommandError(exit_refused,
                                   fmt::format("{}: key \"{}\" is a table (OCCURS): give an array",
                                               place(), printable(key)));
            }
            std::uint32_t element = n + 1;
            for (auto item : array) {
                json::value next;
                if (const auto error = item.get(next)) {
                    malformed(place(), error);
                }
                if (element >= node.end) {
                    throw CommandError(exit_refused,
                                       fmt::format("{}: key \"{}\" holds more elements than its "
                                                   "OCCURS allows",
                                                   place(), printable(key)));
                }
                read_node(next, element, key, record);
                element = (*nested_)[element].end;
            }
            return;
        }
    }
}

void JsonLinesInput::read_value(json::value value, std::string_view key, std::uint32_t column,
                                TextRecord& record) {
    if (given_on_[column] == line_number_) {
        throw CommandError(exit_refused, fmt::format("{}: key \"{}\" appears twice", place(), key));
    }
    given_on_[column] = line_number_;
    json::json_type type{};
    if (const auto error = value.type().get(type)) {
        malformed(place(), error);
    }
    switch (type) {
        case json::json_type::null: {
            bool null = false;
            if (const auto error = value.is_null().get(null)) {
                malformed(place(), error);
            }
            break;
        }
        case json::json_type::number: {
            const std::string_view number = trimmed(value.raw_json_token());
            const std::size_t end = json_number_end(number);
            // The parser's token runs to the next structural character:
            // a number followed by a quote or a letter is a comma or
            // brace left out, not a bad number.
            if (end != std::string_view::npos && end < number.size() &&
                !continues_number(number[end])) {
                throw CommandError(exit_refused,
                                   fmt::format("{}: not valid JSON: a comma or a closing brace "
                                               "must follow the value of key \"{}\"",
                                               place(), key));
            }
            if (end != number.size()) {
                throw CommandError(
                    exit_refused,
                    fmt::format("{}: key \"{}\": {} is not a JSON number", place(), key, number));
            }
            record.values[column] = number;
            break;
        }
        case json::json_type::string: {
            std::string_view text;
            if (const auto error = value.get_string().get(text)) {
                malformed(place(), error);
            }
            record.values[column] = text;
            break;
        }
        default:
            throw CommandError(exit_refused,
                               fmt::format("{}: key \"{}\" holds a JSON {}; give a string, a "
                                           "number or null",
                                           place(), key, type_name(type)));
    }
}

}  // namespace zuldt::cli
