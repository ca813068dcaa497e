#include "record_text.h"

#include "csv_cell.h"
#include "json_string.h"

namespace zuldt::cli {

bool is_numeric(FieldKind kind) {
    return kind == FieldKind::Zoned || kind == FieldKind::Packed || kind == FieldKind::Binary;
}

RecordTextFormat make_record_text_format(const Layout& layout, TextFormat format,
                                         bool numbers_as_strings) {
    RecordTextFormat result;
    result.format = format;
    result.numbers_as_strings = numbers_as_strings;
    result.json_keys.reserve(layout.columns.size());
    result.numeric.reserve(layout.columns.size());
    for (const Column& column : layout.columns) {
        std::string key = result.json_keys.empty() ? "" : ",";
        append_json_string(key, column.name);
        key.push_back(':');
        result.json_keys.push_back(std::move(key));
        result.numeric.push_back(is_numeric(layout.items[column.item].kind));
    }
    return result;
}

void append_header(const Layout& layout, const RecordTextFormat& format, std::string& out) {
    if (format.format != TextFormat::Csv) {
        return;
    }
    for (std::size_t i = 0; i < layout.columns.size(); ++i) {
        if (i != 0) {
            out.push_back(',');
        }
        append_csv_cell(out, layout.columns[i].name);
    }
    out.push_back('\n');
}

void append_record_text(const RecordTextFormat& format, const DecodedRecord& record,
                        std::string& out) {
    const std::size_t count = record.values.size();
    if (format.format == TextFormat::Csv) {
        for (std::size_t i = 0; i < count; ++i) {
            if (i != 0) {
                out.push_back(',');
            }
            if (record.values[i].state != ValueState::Present) {
                continue;
            }
            // A plain decimal never needs quotes.
            if (format.numeric[i]) {
                out.append(record.value(i));
            } else {
                append_csv_cell(out, record.value(i));
            }
        }
        out.push_back('\n');
        return;
    }
    out.push_back('{');
    for (std::size_t i = 0; i < count; ++i) {
        out.append(format.json_keys[i]);
        if (record.values[i].state != ValueState::Present) {
            out.append("null");
        } else if (format.numeric[i] && !format.numbers_as_strings) {
            // The codec writes plain decimals ("-12.50", "0.5"), which are JSON numbers.
            out.append(record.value(i));
        } else {
            append_json_string(out, record.value(i));
        }
    }
    out.append("}\n");
}

}  // namespace zuldt::cli
