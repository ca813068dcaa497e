// SPDX-License-Identifier: MIT
// A field that holds each record's length: found once, read and written per
// record.
#include <cstdio>
#include <limits>
#include <string>

#include "codec/codec_core.h"
#include "codec/record_plan.h"
#include "copybook/copybook_words.h"
#include "fields/field_converter.h"
#include "zuldt_records.hpp"

namespace zuldt {

namespace {

constexpr const char* kOption = "record_length_field";

[[noreturn]] void refuse(const std::string& why, std::string_view name) {
    throw OptionError(kOption,
                      "names a numeric field without decimals, outside any table and before any "
                      "OCCURS DEPENDING ON table (" +
                          why + ")",
                      "'" + std::string(name) + "'");
}

}  // namespace

std::size_t RecordCodec::length_field_column(std::string_view name) const {
    const records::CodecCore& s = *state_;
    const std::string wanted = copybook::ascii_upper(name);
    for (std::size_t i = 0; i < s.layout.columns.size(); ++i) {
        const Column& column = s.layout.columns[i];
        if (copybook::ascii_upper(column.name) != wanted &&
            copybook::ascii_upper(column.path) != wanted) {
            continue;
        }
        const Item& item = s.layout.items[column.item];
        const records::ColumnPlan& plan = s.plan.columns[i];
        if (item.kind == FieldKind::Text || item.kind == FieldKind::National ||
            item.kind == FieldKind::EditedText) {
            refuse("it is text", name);
        }
        if (item.scale != 0) {
            refuse("it has decimals or P scaling", name);
        }
        if (!column.indexes.empty() || plan.table >= 0) {
            refuse("it lies inside a table", name);
        }
        if (plan.tables_before != 0) {
            refuse("it lies after a variable table, at no one place", name);
        }
        return i;
    }
    for (const Item& item : s.layout.items) {
        if (copybook::ascii_upper(item.name) != wanted) {
            continue;
        }
        if (item.kind == FieldKind::Group) {
            refuse("it is a group", name);
        }
        refuse("it lies inside a table", name);
    }
    refuse("the layout has no such field", name);
}

std::uint32_t RecordCodec::length_field_end(std::size_t column) const {
    const records::FieldPlan& field = state_->plan.columns[column].field;
    return field.offset + field.length;
}

Status RecordCodec::read_length_field(std::size_t column, const unsigned char* record,
                                      std::int64_t& value, Refusal& refusal) const {
    const records::CodecCore& s = *state_;
    const records::FieldPlan& field = s.plan.columns[column].field;
    // Read as it is, whatever the strictness, as counters are.
    const CodecOptions options;
    // A number of 38 digits, or a 16-byte binary, and the converters' slack.
    char text[records::kNumberTextRoom];
    char* end = text;
    const records::FieldFault f =
        records::decode_field(field, s.page, options, record + field.offset, end);
    if (f.status != Status::Ok) {
        refusal = Refusal{};
        refusal.column = static_cast<std::int32_t>(column);
        refusal.offset = field.offset;
        refusal.status = f.status;
        refusal.reason = RefusalReason::LengthFieldUnreadable;
        refusal.cause_status = f.status;
        refusal.cause = f.reason;
        refusal.library_status = f.library_status;
        refusal.position = f.position;
        const auto* bytes = reinterpret_cast<const char*>(record + field.offset);
        refusal.bytes.assign(bytes, std::min<std::size_t>(field.length, kRefusalBytes));
        refusal.size = field.length;
        if (f.position >= 1 && f.position <= field.length) {
            refusal.at.assign(1, bytes[f.position - 1]);
        }
        return f.status;
    }
    const bool negative = end != text && text[0] == '-';
    std::int64_t magnitude = 0;
    for (const char* p = text; p != end; ++p) {
        if (*p >= '0' && *p <= '9') {
            // Past any record's length the exact value no longer matters.
            magnitude = std::min<std::int64_t>(magnitude * 10 + (*p - '0'), std::int64_t{1} << 40U);
        }
    }
    value = negative ? -magnitude : magnitude;
    return Status::Ok;
}

bool RecordCodec::write_length_field(std::size_t column, std::int64_t value,
                                     std::uint64_t record_number, std::string& record,
                                     std::vector<Refusal>& refusals) const {
    const records::CodecCore& s = *state_;
    const records::FieldPlan& field = s.plan.columns[column].field;
    const std::string text = std::to_string(value);
    const records::FieldFault f = records::encode_field(
        field, s.page, text, reinterpret_cast<unsigned char*>(record.data()) + field.offset);
    if (f.status == Status::Ok) {
        return true;
    }
    Refusal r;
    r.record = record_number;
    r.column = static_cast<std::int32_t>(column);
    r.offset = field.offset;
    r.status = f.status;
    r.reason = f.reason;
    r.encoding = true;
    r.library_status = f.library_status;
    r.position = f.position;
    r.bytes = text;
    r.size = text.size();
    refusals.push_back(std::move(r));
    return false;
}

}  // namespace zuldt
