// SPDX-License-Identifier: MIT
// OCCURS DEPENDING ON tables inside fixed and variable tables: the codec's
// record shape against a plain walk of the layout. The fuzzer's bytes give
// each counter as the walk reaches it (now and then out of range), the
// other bytes and where the record is cut. The codec must measure, place,
// leave out and refuse as the walk does, read nothing past the record, and
// encode a whole record back to its very bytes.
#include <zuldt_records.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "support/occurs_shape_model.h"

namespace {

using namespace zuldt_fuzz;
using zuldt::DecodedRecord;
using zuldt::RecordCodec;
using zuldt::Status;
using zuldt::ValueState;

const char* const kCopybook =
    "01 R.\n"
    "   05 N-ITEMS PIC 9.\n"
    "   05 M PIC 9.\n"
    "   05 ITEMS OCCURS 0 TO 3 DEPENDING ON N-ITEMS.\n"
    "      10 SKU PIC X.\n"
    "      10 N-PARTS PIC 9.\n"
    "      10 PARTS OCCURS 1 TO 2 DEPENDING ON N-PARTS.\n"
    "         15 PART PIC X(2).\n"
    "         15 BOXES OCCURS 2.\n"
    "            20 NB PIC 9.\n"
    "            20 BOX PIC X OCCURS 0 TO 2 DEPENDING ON NB.\n"
    "      10 N-NOTES PIC 9.\n"
    "      10 NOTES PIC X OCCURS 0 TO 2 DEPENDING ON N-NOTES.\n"
    "      10 FLAGS PIC X OCCURS 0 TO 3 DEPENDING ON M.\n"
    "   05 TAIL PIC X.\n";

struct Fixture {
    zuldt::Layout layout;
    std::map<std::uint32_t, std::uint32_t> largest;  // per counter: its tables' largest count
};

const Fixture& fixture() {
    static const Fixture built = [] {
        Fixture f;
        f.layout = zuldt::read_copybook(kCopybook, "odo_fuzzer.cpp");
        for (const zuldt::Item& item : f.layout.items) {
            if (item.depending_on >= 0) {
                f.largest[static_cast<std::uint32_t>(item.depending_on)] = item.occurs_max;
            }
        }
        return f;
    }();
    return built;
}

const RecordCodec& codec() {
    static const RecordCodec built(fixture().layout, {});
    return built;
}

// The counters as the walk reads them from `bytes`: an EBCDIC digit.
zuldt_test::OccursShape read_shape(const std::string& bytes) {
    return zuldt_test::model_occurs_shape(
        fixture().layout,
        [&bytes](std::uint32_t, std::uint64_t offset) -> std::optional<std::uint64_t> {
            if (offset >= bytes.size()) {
                return std::nullopt;
            }
            const auto b = static_cast<unsigned char>(bytes[offset]);
            return b >= 0xF0 && b <= 0xF9 ? std::optional<std::uint64_t>(b - 0xF0) : std::nullopt;
        });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Fixture& f = fixture();
    const RecordCodec& c = codec();
    Input input(data, size);
    // Letters everywhere, then each counter where the walk reaches it.
    std::string bytes(f.layout.record_length, '\0');
    for (char& b : bytes) {
        b = static_cast<char>(0xC1 + input.Byte() % 9);
    }
    std::map<std::uint64_t, std::uint64_t> written;
    const zuldt_test::OccursShape built = zuldt_test::model_occurs_shape(
        f.layout, [&](std::uint32_t item, std::uint64_t offset) -> std::optional<std::uint64_t> {
            const auto known = written.find(offset);
            if (known != written.end()) {
                return known->second;
            }
            const std::uint64_t count = input.Byte() % (f.largest.at(item) + 2);
            bytes[offset] = static_cast<char>(0xF0 + count);
            written.emplace(offset, count);
            return count;
        });
    // A number no table reads holds a digit too.
    for (std::size_t col = 0; col < f.layout.columns.size(); ++col) {
        const std::int64_t at = built.offset[col];
        if (at >= 0 && f.layout.items[f.layout.columns[col].item].kind != zuldt::FieldKind::Text &&
            written.count(static_cast<std::uint64_t>(at)) == 0) {
            bytes[static_cast<std::size_t>(at)] = static_cast<char>(0xF0 + input.Byte() % 10);
        }
    }
    std::size_t length = built.complete ? built.length : bytes.size();
    const std::uint8_t cut = input.Byte();
    if (cut % 4 == 0) {
        length -= std::min<std::size_t>(length, cut / 4);
    }
    bytes.resize(length);
    const zuldt_test::OccursShape model = read_shape(bytes);

    const ExactSource source(bytes);
    std::uint32_t measured = 0;
    zuldt::Refusal refusal;
    const Status status = c.measure(source.bytes(), bytes.size(), measured, &refusal);
    if (model.complete) {
        Require(status == Status::Ok, "a record the walk lays out is measured");
        Require(measured == model.length, "the measured length is the walk's",
                std::to_string(measured) + " for " + std::to_string(model.length));
    } else if (!model.bad_value) {
        // A counter past the end, or a letter where the walk wants a digit.
        Require(model.bad_offset >= bytes.size() ? status == Status::ShortRecord
                                                 : status == Status::BadCounter,
                "a counter past the end is short, a letter is unreadable");
    } else {
        Require(status == Status::BadCounter, "a counter out of range is refused");
        Require(refusal.offset == model.bad_offset, "the refusal is at the walk's counter",
                std::to_string(refusal.offset) + " for " + std::to_string(model.bad_offset));
        Require(c.describe(refusal).find(model.bad_counter) != std::string::npos,
                "the refusal names the counter's occurrence", c.describe(refusal));
    }

    DecodedRecord record;
    const bool clean = c.decode(source.bytes(), bytes.size(), 1, 0, record);
    // Past a bad counter the walk places nothing.
    const std::uint64_t placed_before = model.complete ? UINT64_MAX : model.bad_offset;
    for (std::size_t col = 0; col < f.layout.columns.size(); ++col) {
        const zuldt::Column& column = f.layout.columns[col];
        const std::int64_t at = model.offset[col];
        const zuldt::DecodedValue& value = record.values[col];
        if (model.complete && at < 0) {
            Require(value.state == ValueState::Absent, "a column the walk leaves out is absent",
                    column.path);
        }
        const std::uint64_t end =
            static_cast<std::uint64_t>(at) + f.layout.items[column.item].length;
        if (at >= 0 && static_cast<std::uint64_t>(at) < placed_before && end <= bytes.size()) {
            Require(value.state == ValueState::Present, "a column the walk lays is decoded",
                    column.path);
            Require(value.offset == static_cast<std::uint64_t>(at),
                    "a column lies where the walk lays it", column.path);
        }
        if (value.state == ValueState::Present) {
            Require(std::uint64_t{value.offset} + value.length <= bytes.size(),
                    "nothing past the record", column.path);
        }
    }
    if (model.complete && model.length == bytes.size()) {
        Require(clean, "a record the walk lays out decodes without refusal",
                record.refusals.empty() ? "" : c.describe(record.refusals[0]));
        std::vector<std::optional<std::string_view>> values;
        for (std::size_t col = 0; col < record.values.size(); ++col) {
            values.emplace_back(record.values[col].state == ValueState::Present
                                    ? std::optional<std::string_view>(record.value(col))
                                    : std::nullopt);
        }
        std::string encoded;
        std::vector<zuldt::Refusal> refusals;
        Require(c.encode(values, 1, encoded, refusals), "its values encode");
        Require(encoded == bytes, "and encode back to its bytes",
                Hex(encoded) + " for " + Hex(bytes));
    }
    return 0;
}
