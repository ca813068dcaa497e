// SPDX-License-Identifier: MIT
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "zuldt.h"
#include "zuldt_records.hpp"

namespace zuldt {

namespace {

// Writes refused records to a file as rows, CSV or JSON lines depending on the path. add() builds
// each row from the refusal, the codec's column paths and its message text, and passes it to the
// output at once. The caller finishes with commit() or abandon(), which go straight to the
// underlying OutputFile.
std::string bytes_hex(const Refusal& refusal) {
    std::string hex(2 * refusal.bytes.size(), '0');
    if (!refusal.bytes.empty()) {
        zulDT_HexToASCII(hex.data(), reinterpret_cast<const unsigned char*>(refusal.bytes.data()),
                         static_cast<std::uint32_t>(refusal.bytes.size()));
    }
    if (refusal.size > refusal.bytes.size()) {
        hex += "...";
    }
    return hex;
}

// The order of the names has to match the order in which add() appends the cells.
constexpr std::string_view kCsvHeader = "record,field,offset,status,position,bytes,message\n";

}  // namespace

struct RefusalFile::State {
    State(const std::string& path, const RunInputs& inputs, const RecordCodec& for_codec)
        : output(path, inputs), codec(for_codec), format(text_format_for_path(path)) {}
    OutputFile output;
    // Held by reference, so the codec has to outlive this object.
    const RecordCodec& codec;
    TextFormat format;
    // Kept between calls so that its storage is reused.
    std::string row;
    std::uint64_t rows = 0;
};

RefusalFile::RefusalFile(const std::string& path, const RunInputs& inputs, const RecordCodec& codec)
    : state_(std::make_unique<State>(path, inputs, codec)) {
    // JSON rows carry their own keys and need no header. The header is not counted in rows.
    if (state_->format == TextFormat::Csv) {
        state_->output.write(kCsvHeader);
    }
}

RefusalFile::~RefusalFile() = default;

void RefusalFile::add(const Refusal& refusal) {
    State& s = *state_;
    std::string& row = s.row;
    row.clear();
    const std::string* field = nullptr;
    // A negative column means the refusal belongs to no single field: the CSV cell stays empty and
    // JSON gets null.
    if (refusal.column >= 0) {
        field = &s.codec.layout().columns[static_cast<std::size_t>(refusal.column)].path;
    }
    const std::string hex = bytes_hex(refusal);
    const std::string message = s.codec.describe(refusal);
    if (s.format == TextFormat::Csv) {
        row += std::to_string(refusal.record);
        row += ',';
        append_csv_cell(row, field != nullptr ? std::string_view(*field) : std::string_view());
        row += ',';
        row += std::to_string(refusal.offset);
        row += ',';
        row += status_name(refusal.status);
        row += ',';
        // Zero stands for no position, as real ones count from 1; it becomes an empty cell here
        // and null in JSON.
        if (refusal.position != 0) {
            row += std::to_string(refusal.position);
        }
        row += ',';
        // Hex digits and dots hold no comma or quote, so this cell needs no escaping, unlike the
        // path and the message.
        row += hex;
        row += ',';
        append_csv_cell(row, message);
    } else {
        row += "{\"record\":";
        row += std::to_string(refusal.record);
        row += ",\"field\":";
        if (field != nullptr) {
            append_json_string(row, *field);
        } else {
            row += "null";
        }
        row += ",\"offset\":";
        row += std::to_string(refusal.offset);
        row += ",\"status\":";
        append_json_string(row, status_name(refusal.status));
        row += ",\"position\":";
        row += refusal.position != 0 ? std::to_string(refusal.position) : "null";
        row += ",\"bytes\":";
        // Empty only when the refusal kept no bytes and its size is zero too; otherwise
        // bytes_hex() adds at least the dots.
        if (hex.empty()) {
            row += "null";
        } else {
            append_json_string(row, hex);
        }
        row += ",\"message\":";
        append_json_string(row, message);
        row += '}';
    }
    row += '\n';
    s.output.write(row);
    // Counted after the write, so a row whose write throws is not included.
    ++s.rows;
}

void RefusalFile::commit() { state_->output.commit(); }

void RefusalFile::abandon() noexcept { state_->output.abandon(); }

const std::string& RefusalFile::name() const noexcept { return state_->output.name(); }

std::uint64_t RefusalFile::rows() const noexcept { return state_->rows; }

}  // namespace zuldt
