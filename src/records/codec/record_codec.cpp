// SPDX-License-Identifier: MIT
#include <algorithm>

#include "codec/codec_core.h"
#include "codec/record_plan.h"
#include "fields/blank_number.h"
#include "fields/code_page.h"
#include "fields/field_converter.h"
#include "fields/utf8_reader.h"
#include "zuldt_records.hpp"

namespace zuldt {

namespace {

using records::CodecCore;
using records::ColumnPlan;
using records::FieldFault;
using records::RecordShape;

// The record's length as the codec's options and layout give it.
std::uint32_t record_length_of(const CodecCore& s, std::uint32_t layout_length) {
    return s.options.record_length != 0 ? s.options.record_length : layout_length;
}

void keep_bytes(Refusal& r, const char* bytes, std::size_t size) {
    r.size = size;
    r.bytes.assign(bytes, std::min(size, kRefusalBytes));
}

// The refused byte of a field, or of a value when the value is a number
// (whose positions count bytes).
void keep_byte_at(Refusal& r, const char* bytes, std::size_t size) {
    if (r.position >= 1 && r.position <= size) {
        // A national field's character at fault is its two bytes.
        const bool unit = r.reason == RefusalReason::LoneSurrogate ||
                          r.reason == RefusalReason::NationalControl ||
                          r.reason == RefusalReason::NotNationalDigit ||
                          r.reason == RefusalReason::NationalSignNotASign;
        r.at.assign(bytes + r.position - 1, unit && r.position < size ? 2 : 1);
    }
}

// The refused character of a text value (positions count characters), or
// the byte at which the value stops being UTF-8.
void keep_character_at(Refusal& r, std::string_view value) {
    records::Utf8Reader reader(value);
    char32_t c = 0;
    for (std::uint32_t k = 1; !reader.done(); ++k) {
        const std::size_t begin = reader.offset();
        if (!reader.next(c)) {
            r.at.assign(1, value[begin]);
            return;
        }
        if (k == r.position) {
            r.at.assign(value, begin, reader.offset() - begin);
            return;
        }
    }
}

Refusal counter_refusal(const CodecCore& s, const RecordShape& shape, const unsigned char* record,
                        std::uint64_t record_number, std::uint64_t file_offset) {
    const records::VariableTable& table = s.plan.tables[shape.bad_table];
    const std::uint64_t offset = table.counter.offset - shape.removed[table.counter_tables_before];
    Refusal r;
    r.record = record_number;
    r.column = table.counter_column;
    r.offset = file_offset + offset;
    r.status = Status::BadCounter;
    r.table = static_cast<std::int32_t>(shape.bad_table);
    r.counter_min = table.min;
    r.counter_max = table.max;
    const auto* bytes = reinterpret_cast<const char*>(record + offset);
    keep_bytes(r, bytes, table.counter.length);
    if (shape.counter_fault.status != Status::Ok) {
        r.reason = RefusalReason::CounterUnreadable;
        r.cause_status = shape.counter_fault.status;
        r.cause = shape.counter_fault.reason;
        r.library_status = shape.counter_fault.library_status;
        r.position = shape.counter_fault.position;
        keep_byte_at(r, bytes, table.counter.length);
    } else {
        r.reason = RefusalReason::CounterOutOfRange;
        r.counter = shape.counter_value;
        r.counter_negative = shape.counter_negative;
    }
    return r;
}

Refusal record_refusal(std::uint64_t record_number, std::uint64_t offset, Status status,
                       RefusalReason reason, std::uint64_t length, std::uint64_t expected) {
    Refusal r;
    r.record = record_number;
    r.column = -1;
    r.offset = offset;
    r.status = status;
    r.reason = reason;
    r.length = length;
    r.expected = expected;
    return r;
}

// A record whose segment id no alternative is mapped to.
Refusal segment_refusal(const CodecCore& s, const unsigned char* record,
                        std::uint64_t record_number, std::uint64_t file_offset) {
    const records::SegmentPlan& segments = s.segments;
    Refusal r;
    r.record = record_number;
    r.column = segments.field_column;
    r.offset = file_offset + segments.field_offset;
    r.status = Status::UnknownSegment;
    r.reason = RefusalReason::SegmentNotMapped;
    keep_bytes(r, reinterpret_cast<const char*>(record) + segments.field_offset,
               segments.field_length);
    return r;
}

// A column is left out of a record when its table's counter says so, and
// cannot be placed when a counter before it is bad.
enum class Placement : std::uint8_t { Present, Absent, Unknown };

Placement place(const ColumnPlan& c, const RecordShape& shape) {
    if (c.placed_after > shape.bad_table ||
        (c.table >= 0 && static_cast<std::size_t>(c.table) >= shape.bad_table)) {
        return Placement::Unknown;
    }
    if (c.table >= 0 && c.occurrence > shape.count[static_cast<std::size_t>(c.table)]) {
        return Placement::Absent;
    }
    return Placement::Present;
}

}  // namespace

RecordCodec::RecordCodec(const Layout& layout, const CodecOptions& options)
    : state_(std::make_unique<State>()) {
    // Before any table is built for it. The copybook reader refuses larger
    // layouts; one built by hand is held to the same bound.
    if (layout.record_length > max_record_length) {
        throw CodecError("a record length of " + std::to_string(layout.record_length) +
                         " is more than the largest a record may take, 1 GiB (" +
                         std::to_string(max_record_length) + " bytes)");
    }
    if (options.record_length != 0 && (options.record_length < layout.min_record_length ||
                                       options.record_length > max_record_length)) {
        throw OptionError("record_length",
                          "must be " + std::to_string(layout.min_record_length) +
                              " (the layout's smallest record) to " +
                              std::to_string(max_record_length) + " (1 GiB)",
                          std::to_string(options.record_length));
    }
    state_->layout = layout;
    state_->options = options;
    state_->page = records::load_code_page(options.codepage);
    if (options.lines && state_->page.blank != 0x20) {
        throw OptionError("record_format",
                          "'lines' is for ASCII files: give an ASCII code page (ascii or a PC "
                          "page), or take the records as fixed",
                          "'" + options.codepage + "', an EBCDIC page");
    }
    if (options.lines && !options.segments.field.empty()) {
        throw OptionError("segment_field",
                          "is for files of fixed or RDW records: a lines file holds one layout",
                          "'" + options.segments.field + "'");
    }
    state_->segments = records::plan_segments(state_->layout, options.segments, state_->page);
    state_->plan = records::build_record_plan(state_->layout, state_->options);
    // The decimal point may give an edited picture another scale than the
    // copybook reader's '.': the codec's layout shows the one it uses.
    for (std::size_t i = 0; i < state_->plan.columns.size(); ++i) {
        const records::FieldPlan& field = state_->plan.columns[i].field;
        if (field.edited) {
            Item& item = state_->layout.items[state_->layout.columns[i].item];
            item.digits = field.digits;
            item.scale = static_cast<std::int16_t>(field.scale);
        }
    }
}

RecordCodec::~RecordCodec() = default;
RecordCodec::RecordCodec(RecordCodec&&) noexcept = default;
RecordCodec& RecordCodec::operator=(RecordCodec&&) noexcept = default;

const Layout& RecordCodec::layout() const noexcept { return state_->layout; }
const CodecOptions& RecordCodec::options() const noexcept { return state_->options; }

Status RecordCodec::measure(const unsigned char* bytes, std::size_t available,
                            std::uint32_t& length, Refusal* refusal) const {
    const State& s = *state_;
    std::uint32_t shortfall = 0;
    if (s.segments.mapped) {
        const records::SegmentPlan& segments = s.segments;
        if (std::size_t{segments.field_offset} + segments.field_length > available) {
            return Status::ShortRecord;
        }
        const std::string_view field(reinterpret_cast<const char*>(bytes) + segments.field_offset,
                                     segments.field_length);
        std::int32_t kind = records::kind_of_id(segments, records::trimmed_id(s.page, field));
        if (kind < 0 && segments.unknown == SegmentDefault::First) {
            kind = segments.first;
        }
        if (kind < 0) {
            // Its length is unknowable: the records after it cannot be found.
            if (refusal != nullptr) {
                *refusal = segment_refusal(s, bytes, 0, 0);
            }
            return Status::UnknownSegment;
        }
        shortfall = segments.kinds[static_cast<std::size_t>(kind)].shortfall;
    }
    if (s.plan.tables.empty()) {
        length = s.options.record_length != 0 ? s.options.record_length
                                              : s.plan.largest_length - shortfall;
        return Status::Ok;
    }
    RecordShape shape;
    const Status status = records::resolve_shape(s.plan, s.page, bytes, available, shape);
    if (status == Status::BadCounter && refusal != nullptr) {
        *refusal = counter_refusal(s, shape, bytes, 0, 0);
    }
    if (status == Status::Ok) {
        length = s.options.record_length != 0 ? s.options.record_length : shape.length - shortfall;
    }
    return status;
}

void RecordCodec::fit_record(std::string& record, RecordFormat format, bool measured_length) const {
    const State& s = *state_;
    if (!s.segments.mapped || (format == RecordFormat::Fixed && !measured_length)) {
        return;
    }
    std::uint32_t length = 0;
    if (measure(reinterpret_cast<const unsigned char*>(record.data()), record.size(), length) ==
            Status::Ok &&
        length < record.size()) {
        record.resize(length);
    }
}

namespace {

// Where the values of one record are written: out.text, sized ahead so that
// each field writes through a plain pointer.
class TextWriter {
public:
    TextWriter(std::string& text, std::size_t reserve) : text_(text) {
        if (text_.size() < reserve) {
            text_.resize(reserve);
        }
    }
    // Room for `room` more characters at the end of what is used.
    char* room_for(std::size_t room) {
        if (used_ + room > text_.size()) {
            text_.resize(std::max(used_ + room, 2 * text_.size()));
        }
        return &text_[used_];
    }
    std::size_t used() const { return used_; }
    void keep(const char* end) { used_ = static_cast<std::size_t>(end - text_.data()); }
    void finish() { text_.resize(used_); }

private:
    std::string& text_;
    std::size_t used_ = 0;
};

// Kept out of line: the success path then needs no frame for a Refusal.
[[gnu::noinline, gnu::cold]] void refuse_column(const CodecCore& s, std::size_t i,
                                                const unsigned char* field,
                                                std::uint64_t record_number,
                                                std::uint64_t field_offset, const FieldFault& f,
                                                DecodedRecord& out) {
    const ColumnPlan& c = s.plan.columns[i];
    out.values[i].state = ValueState::Refused;
    Refusal r;
    r.record = record_number;
    r.column = static_cast<std::int32_t>(i);
    r.offset = field_offset;
    r.status = f.status;
    r.reason = f.reason;
    r.library_status = f.library_status;
    r.position = f.position;
    const auto* bytes = reinterpret_cast<const char*>(field);
    keep_bytes(r, bytes, c.field.length);
    keep_byte_at(r, bytes, c.field.length);
    out.refusals.push_back(std::move(r));
}

// Inline into the loops over the columns, which it is the body of.
[[gnu::always_inline]] inline void decode_column(const CodecCore& s, std::size_t i,
                                                 const unsigned char* record, std::uint32_t offset,
                                                 std::uint64_t record_number,
                                                 std::uint64_t file_offset, TextWriter& text,
                                                 DecodedRecord& out) {
    const ColumnPlan& c = s.plan.columns[i];
    DecodedValue& value = out.values[i];
    value.offset = offset;
    value.length = c.field.length;
    char* const begin = text.room_for(c.text_room);
    char* end = begin;
    const FieldFault f = records::decode_field(c.field, s.page, s.options, record + offset, end);
    if (f.status != Status::Ok) {
        switch (records::blank_reading(c.field, s.page, s.options.blank_numbers, s.options.strict,
                                       record + offset)) {
            case BlankNumbers::Refuse:
                refuse_column(s, i, record + offset, record_number, file_offset + offset, f, out);
                return;
            case BlankNumbers::Null:
                value.state = ValueState::Blank;
                value.begin = 0;
                value.size = 0;
                return;
            case BlankNumbers::Zero:
                end = records::write_zero(c.field, begin);
                break;
        }
    } else if (c.field.refuse_zero_digits && records::is_zero_value(std::string_view(
                                                 begin, static_cast<std::size_t>(end - begin)))) {
        refuse_column(s, i, record + offset, record_number, file_offset + offset,
                      records::fault(Status::ZeroNotBlank, RefusalReason::ZeroNotBlank, 1), out);
        return;
    }
    value.state = ValueState::Present;
    value.begin = static_cast<std::uint32_t>(text.used());
    value.size = static_cast<std::uint32_t>(end - begin);
    text.keep(end);
}

// A field of `length` bytes at `offset` refused before its converter
// runs: the record ends at `available` (inside it or before it), or a
// refused counter leaves it unplaced (available 0).
void refuse_value(DecodedValue& value, std::uint64_t offset, std::uint32_t length,
                  std::size_t available) {
    value.state = ValueState::Refused;
    value.begin = 0;
    value.size = 0;
    const bool inside = offset < available;
    value.offset = inside ? static_cast<std::uint32_t>(offset) : 0;
    value.length =
        inside ? static_cast<std::uint32_t>(std::min<std::uint64_t>(length, available - offset))
               : 0;
}

// `shortfall`: the bytes a record of a short segment holds fewer than the
// layout's length, which it may still have (fixed files pad it).
void check_length(const CodecCore& s, std::size_t length, std::uint32_t layout_length,
                  std::uint64_t record_number, std::uint64_t file_offset, DecodedRecord& out,
                  std::uint32_t shortfall = 0) {
    if (length < layout_length - shortfall) {
        out.refusals.push_back(record_refusal(record_number, file_offset, Status::ShortRecord,
                                              RefusalReason::RecordShort, length,
                                              layout_length - shortfall));
    } else if (length > layout_length && s.options.record_length == 0) {
        out.refusals.push_back(record_refusal(record_number, file_offset, Status::LongRecord,
                                              RefusalReason::RecordLong, length, layout_length));
    }
}

// Which columns a record of a multi-segment file holds: those every record
// has and those of its own kind. Without segments every column.
struct Segment {
    const std::int32_t* column_kind = nullptr;
    std::int32_t kind = -1;
    std::uint32_t shortfall = 0;
    bool check_length = true;  // false where the record was refused as a whole already
};

// Marks a column another segment's alternative holds; true when it is one.
template <bool Segmented>
[[gnu::always_inline]] inline bool other_segment(const Segment& segment, std::size_t i,
                                                 DecodedRecord& out) {
    if constexpr (Segmented) {
        const std::int32_t kind = segment.column_kind[i];
        if (kind >= 0 && kind != segment.kind) {
            out.values[i] = DecodedValue{};
            out.values[i].state = ValueState::OtherSegment;
            return true;
        }
    }
    return false;
}

// A layout without variable tables: every column where the plan has it.
template <bool Segmented>
void decode_fixed(const CodecCore& s, const unsigned char* record, std::size_t length,
                  std::uint64_t record_number, std::uint64_t file_offset, TextWriter& text,
                  DecodedRecord& out, const Segment& segment) {
    if (!Segmented || segment.check_length) {
        check_length(s, length, s.plan.largest_length, record_number, file_offset, out,
                     segment.shortfall);
    }
    const std::vector<ColumnPlan>& columns = s.plan.columns;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (other_segment<Segmented>(segment, i, out)) {
            continue;
        }
        const records::FieldPlan& field = columns[i].field;
        if (std::uint64_t{field.offset} + field.length > length) {
            refuse_value(out.values[i], field.offset, field.length, length);
            continue;
        }
        decode_column(s, i, record, field.offset, record_number, file_offset, text, out);
    }
}

// A layout with variable tables: the record's counters place the columns.
template <bool Segmented>
void decode_variable(const CodecCore& s, const unsigned char* record, std::size_t length,
                     std::uint64_t record_number, std::uint64_t file_offset, TextWriter& text,
                     DecodedRecord& out, const Segment& segment) {
    const records::RecordPlan& plan = s.plan;
    RecordShape shape;
    const Status status = records::resolve_shape(plan, s.page, record, length, shape);
    if (status == Status::Ok && (!Segmented || segment.check_length)) {
        check_length(s, length, shape.length, record_number, file_offset, out, segment.shortfall);
    } else if (status == Status::ShortRecord) {
        out.refusals.push_back(record_refusal(record_number, file_offset, Status::ShortRecord,
                                              RefusalReason::RecordEndsBeforeCounter, length, 0));
    }
    const bool counter_refused = status == Status::BadCounter;
    const std::int32_t bad_counter_column =
        counter_refused ? plan.tables[shape.bad_table].counter_column : -1;
    if (counter_refused && bad_counter_column < 0) {
        out.refusals.push_back(counter_refusal(s, shape, record, record_number, file_offset));
    }
    for (std::size_t i = 0; i < plan.columns.size(); ++i) {
        if (other_segment<Segmented>(segment, i, out)) {
            continue;
        }
        const ColumnPlan& c = plan.columns[i];
        const Placement placement = place(c, shape);
        if (placement == Placement::Absent) {
            out.values[i] = DecodedValue{};
            continue;
        }
        if (placement == Placement::Unknown) {
            refuse_value(out.values[i], 0, 0, 0);
            continue;
        }
        const std::uint64_t offset = records::column_offset(c, shape);
        if (offset + c.field.length > length) {
            refuse_value(out.values[i], offset, c.field.length, length);
            continue;
        }
        if (static_cast<std::int32_t>(i) == bad_counter_column) {
            refuse_value(out.values[i], offset, c.field.length, length);
            out.refusals.push_back(counter_refusal(s, shape, record, record_number, file_offset));
            continue;
        }
        decode_column(s, i, record, static_cast<std::uint32_t>(offset), record_number, file_offset,
                      text, out);
    }
}

// Every value of a record refused by one refusal of the record as a whole.
void refuse_record(Refusal refusal, DecodedRecord& out) {
    for (DecodedValue& value : out.values) {
        refuse_value(value, 0, 0, 0);
    }
    out.refusals.clear();
    out.refusals.push_back(std::move(refusal));
}

// A line of a text file: see CodecOptions::lines. The fields are decoded as
// in any record, from the line padded with blanks to the layout's length.
void decode_line(const CodecCore& s, const unsigned char* line, std::size_t length,
                 std::uint64_t record_number, std::uint64_t file_offset, TextWriter& text,
                 DecodedRecord& out) {
    const records::RecordPlan& plan = s.plan;
    const unsigned char* record = line;
    // Per thread: codecs are shared by the decoding threads.
    thread_local std::vector<unsigned char> padded;
    if (length < plan.largest_length) {
        padded.assign(line, line + length);
        padded.resize(plan.largest_length, s.page.blank);
        record = padded.data();
    }
    const std::size_t held = std::max<std::size_t>(length, plan.largest_length);
    const auto missing_number = [&](std::int32_t column, std::int32_t table, std::uint64_t offset,
                                    std::uint64_t end) {
        Refusal r = record_refusal(record_number, file_offset + offset, Status::ShortRecord,
                                   RefusalReason::LineEndsInNumber, length, end);
        r.column = column;
        r.table = table;
        refuse_record(std::move(r), out);
    };
    RecordShape shape;
    shape.bad_table = plan.tables.size();
    std::size_t expected = record_length_of(s, plan.largest_length);
    if (!plan.tables.empty()) {
        const Status status = records::resolve_shape(plan, s.page, record, held, shape);
        // A counter that the line cuts short was read from blanks: it is a
        // missing number, whatever those blanks made of it.
        for (std::size_t t = 0; t < plan.tables.size() && t <= shape.bad_table; ++t) {
            if (!records::table_present(plan, shape, t)) {
                continue;
            }
            const records::VariableTable& table = plan.tables[t];
            const std::uint64_t at = records::counter_offset(plan, shape, t);
            if (at + table.counter.length > length) {
                missing_number(table.counter_column, static_cast<std::int32_t>(t), at,
                               at + table.counter.length);
                return;
            }
        }
        if (status == Status::Ok) {
            expected = record_length_of(s, shape.length);
        }
    }
    if (length > expected) {
        refuse_record(record_refusal(record_number, file_offset + expected, Status::LongRecord,
                                     RefusalReason::LineTooLong, length, expected),
                      out);
        return;
    }
    for (std::size_t i = 0; i < plan.columns.size(); ++i) {
        const ColumnPlan& c = plan.columns[i];
        if (c.field.converter == records::FieldConverter::Text ||
            c.field.converter == records::FieldConverter::EditedText ||
            // Edited numbers are text too: a positive sign or CR may be blanks.
            c.field.converter == records::FieldConverter::Edited ||
            place(c, shape) != Placement::Present) {
            continue;
        }
        const std::uint64_t offset = records::column_offset(c, shape);
        if (offset + c.field.length > length) {
            missing_number(static_cast<std::int32_t>(i), -1, offset, offset + c.field.length);
            return;
        }
    }
    // The record is `expected` bytes long; the fields read lie in the
    // `held` bytes at `record`.
    if (plan.tables.empty()) {
        decode_fixed<false>(s, record, expected, record_number, file_offset, text, out, {});
    } else {
        decode_variable<false>(s, record, expected, record_number, file_offset, text, out, {});
    }
}

// A record of a multi-segment file: its id picks the columns it holds.
void decode_segment(const CodecCore& s, const unsigned char* record, std::size_t length,
                    std::uint64_t record_number, std::uint64_t file_offset, TextWriter& text,
                    DecodedRecord& out) {
    const records::SegmentPlan& segments = s.segments;
    out.skipped = false;
    out.alternative = -1;
    Segment segment;
    segment.column_kind = segments.column_kind.data();
    const std::size_t field_end = std::size_t{segments.field_offset} + segments.field_length;
    if (length < field_end) {
        // No id to read: only the fields every record has, each refused as
        // the record ends.
        out.segment.clear();
        out.refusals.push_back(record_refusal(record_number, file_offset, Status::ShortRecord,
                                              RefusalReason::RecordShort, length, field_end));
        segment.kind = records::kCommonOnly;
        segment.check_length = false;
    } else {
        const std::string_view id = records::trimmed_id(
            s.page, std::string_view(reinterpret_cast<const char*>(record) + segments.field_offset,
                                     segments.field_length));
        out.segment = records::segment_id_text(s.page, id);
        switch (records::pick_kind(segments, id, segment.kind)) {
            case records::SegmentPick::Skip:
                out.skipped = true;
                return;
            case records::SegmentPick::Unknown:
                out.refusals.push_back(segment_refusal(s, record, record_number, file_offset));
                segment.check_length = false;
                break;
            case records::SegmentPick::Kind:
                if (segment.kind >= 0) {
                    const records::SegmentKind& kind =
                        segments.kinds[static_cast<std::size_t>(segment.kind)];
                    segment.shortfall = kind.shortfall;
                    out.alternative = static_cast<std::int32_t>(kind.item);
                }
                break;
        }
    }
    if (s.plan.tables.empty()) {
        decode_fixed<true>(s, record, length, record_number, file_offset, text, out, segment);
    } else {
        decode_variable<true>(s, record, length, record_number, file_offset, text, out, segment);
    }
    if (length >= field_end) {
        // The segment field holds the id, which is never refused ('C'
        // followed by X'00' bytes is common): its value is the id.
        const auto column = static_cast<std::size_t>(segments.field_column);
        out.refusals.erase(std::remove_if(out.refusals.begin(), out.refusals.end(),
                                          [&segments](const Refusal& r) {
                                              return r.column == segments.field_column &&
                                                     r.status != Status::UnknownSegment;
                                          }),
                           out.refusals.end());
        DecodedValue& value = out.values[column];
        char* const begin = text.room_for(out.segment.size());
        std::copy(out.segment.begin(), out.segment.end(), begin);
        value.state = ValueState::Present;
        value.begin = static_cast<std::uint32_t>(text.used());
        value.size = static_cast<std::uint32_t>(out.segment.size());
        value.offset = segments.field_offset;
        value.length = segments.field_length;
        text.keep(begin + out.segment.size());
    }
}

}  // namespace

bool RecordCodec::decode(const unsigned char* record, std::size_t length,
                         std::uint64_t record_number, std::uint64_t file_offset,
                         DecodedRecord& out) const {
    const State& s = *state_;
    if (out.values.size() != s.plan.columns.size()) {
        out.values.resize(s.plan.columns.size());
    }
    out.refusals.clear();
    out.bytes = record;
    out.size = length;
    TextWriter text(out.text, s.plan.text_reserve);
    if (s.options.lines) {
        decode_line(s, record, length, record_number, file_offset, text, out);
    } else if (s.segments.active) {
        decode_segment(s, record, length, record_number, file_offset, text, out);
    } else if (s.plan.tables.empty()) {
        decode_fixed<false>(s, record, length, record_number, file_offset, text, out, {});
    } else {
        decode_variable<false>(s, record, length, record_number, file_offset, text, out, {});
    }
    text.finish();
    return out.refusals.empty();
}

namespace {

// A refusal of a value given to encode (nullopt: none was).
Refusal column_refusal(std::uint64_t record_number, std::size_t column, std::uint64_t offset,
                       const FieldFault& f, std::optional<std::string_view> value) {
    Refusal r;
    r.encoding = true;
    r.record = record_number;
    r.column = static_cast<std::int32_t>(column);
    r.offset = offset;
    r.status = f.status;
    r.reason = f.reason;
    r.library_status = f.library_status;
    r.position = f.position;
    if (value) {
        keep_bytes(r, value->data(), value->size());
        if (f.reason == RefusalReason::UnmappableCharacter ||
            f.reason == RefusalReason::InvalidUtf8 || f.reason == RefusalReason::NationalControl) {
            keep_character_at(r, *value);
        } else {
            keep_byte_at(r, value->data(), value->size());
        }
    }
    return r;
}

bool given(const std::optional<std::string_view>& value) {
    return value.has_value() && !value->empty();
}

// The count a counter column's value gives: digits only, blanks around.
bool parse_count(std::string_view text, std::uint64_t& count) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    if (i < text.size() && text[i] == '+') {
        ++i;
    }
    std::size_t digits = 0;
    count = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        count = std::min<std::uint64_t>(count * 10 + static_cast<unsigned>(text[i] - '0'),
                                        std::uint64_t{1} << 40U);
        ++digits;
        ++i;
    }
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    return digits != 0 && i == text.size();
}

}  // namespace

bool RecordCodec::encode(const std::vector<std::optional<std::string_view>>& values,
                         std::uint64_t record_number, std::string& out,
                         std::vector<Refusal>& refusals) const {
    const State& s = *state_;
    const records::RecordPlan& plan = s.plan;
    const std::size_t first_refusal = refusals.size();
    const auto value_of = [&values](std::size_t column) -> std::optional<std::string_view> {
        return column < values.size() ? values[column] : std::nullopt;
    };
    if (values.size() > plan.columns.size()) {
        refusals.push_back(record_refusal(record_number, 0, Status::UnexpectedValue,
                                          RefusalReason::TooManyValues, values.size(),
                                          plan.columns.size()));
        refusals.back().encoding = true;
        return false;
    }

    // A multi-segment file: the segment field's value picks the alternative
    // whose columns the record holds.
    std::int32_t kind = -1;
    const records::SegmentPlan& segments = s.segments;
    if (segments.mapped) {
        const auto column = static_cast<std::size_t>(segments.field_column);
        const std::optional<std::string_view> id_value = value_of(column);
        std::string id;
        const bool readable =
            records::id_bytes(s.page, id_value.value_or(std::string_view()), id) &&
            id.size() <= segments.field_length;
        kind = readable ? records::kind_of_id(segments, id) : -1;
        if (kind < 0 && segments.unknown == SegmentDefault::First) {
            kind = segments.first;
        }
        if (kind < 0) {
            Refusal r = column_refusal(
                record_number, column, segments.field_offset,
                records::fault(Status::UnknownSegment, RefusalReason::SegmentNotMapped, 0),
                id_value);
            // The message shows the id as the record would hold it.
            r.bytes = id;
            refusals.push_back(std::move(r));
            return false;
        }
    }

    RecordShape shape;
    for (std::size_t t = 0; t < plan.tables.size(); ++t) {
        const records::VariableTable& table = plan.tables[t];
        if (!records::table_present(plan, shape, t)) {
            // Its counter's value, if any, is refused as one beyond the
            // count of the table around it.
            shape.count[t] = 0;
            continue;
        }
        const auto column = static_cast<std::size_t>(table.counter_column);
        const std::optional<std::string_view> text =
            table.counter_column >= 0 ? value_of(column) : std::nullopt;
        std::uint64_t count = 0;
        FieldFault f;
        if (!given(text)) {
            f = records::fault(Status::MissingValue, RefusalReason::CounterMissing, 0);
        } else if (!parse_count(*text, count)) {
            f = records::fault(Status::NotANumber, RefusalReason::CounterNotACount, 0);
        } else if (count < table.min || count > table.max) {
            f = records::fault(Status::BadCounter, RefusalReason::CounterOutOfRange, 0);
        }
        if (f.status != Status::Ok) {
            const std::uint64_t offset = records::counter_offset(plan, shape, t);
            Refusal r = column_refusal(record_number, column, offset, f, text);
            r.table = static_cast<std::int32_t>(t);
            r.counter = count;
            r.counter_min = table.min;
            r.counter_max = table.max;
            refusals.push_back(std::move(r));
            return false;
        }
        shape.count[t] = static_cast<std::uint32_t>(count);
    }
    records::finish_shape(plan, shape);
    const std::uint32_t length = record_length_of(s, shape.length);
    if (length < shape.length) {
        refusals.push_back(record_refusal(record_number, 0, Status::ShortRecord,
                                          RefusalReason::RecordPastLength, shape.length, length));
        refusals.back().encoding = true;
        return false;
    }
    out.assign(length, static_cast<char>(s.page.blank));
    auto* bytes = reinterpret_cast<unsigned char*>(out.data());

    for (std::size_t i = 0; i < plan.columns.size(); ++i) {
        const ColumnPlan& c = plan.columns[i];
        const std::optional<std::string_view> value = value_of(i);
        const std::uint64_t offset = records::column_offset(c, shape);
        if (kind >= 0 && segments.column_kind[i] >= 0 && segments.column_kind[i] != kind) {
            // Another alternative's bytes: the record does not hold them.
            if (given(value)) {
                const FieldFault f =
                    records::fault(Status::UnexpectedValue, RefusalReason::ValueOutsideSegment, 0);
                refusals.push_back(column_refusal(record_number, i, offset, f, value));
            }
            continue;
        }
        if (place(c, shape) == Placement::Absent) {
            if (given(value)) {
                const FieldFault f =
                    records::fault(Status::UnexpectedValue, RefusalReason::ValueBeyondCounter, 0);
                Refusal r = column_refusal(record_number, i, offset, f, value);
                r.table = records::leaving_out(plan, shape, c.table);
                r.counter = shape.count[static_cast<std::size_t>(r.table)];
                refusals.push_back(std::move(r));
            }
            continue;
        }
        if (!given(value) && c.field.converter == records::FieldConverter::Zoned &&
            s.options.blank_numbers != BlankNumbers::Refuse) {
            // Null: the blanks the record holds already; Zero: a zero.
            if (s.options.blank_numbers == BlankNumbers::Zero && !c.field.blank_when_zero) {
                std::string zero(std::size_t{2} + c.field.scale, '0');
                zero.resize(static_cast<std::size_t>(records::write_zero(c.field, zero.data()) -
                                                     zero.data()));
                (void)records::encode_field(c.field, s.page, zero, bytes + offset);
            }
            continue;
        }
        if (!given(value)) {
            if (c.field.converter == records::FieldConverter::National) {
                // Blanks, as for text; the record's own blanks are the code page's.
                (void)records::encode_field(c.field, s.page, "", bytes + offset);
            } else if (c.field.converter == records::FieldConverter::EditedText) {
                // The inserted characters stand even where no text is given.
                (void)records::encode_field(c.field, s.page, std::string_view(), bytes + offset);
            } else if (c.field.converter != records::FieldConverter::Text) {
                const FieldFault f =
                    records::fault(Status::MissingValue, RefusalReason::ValueMissing, 0);
                refusals.push_back(column_refusal(record_number, i, offset, f, std::nullopt));
            }
            continue;
        }
        if (kind >= 0 && static_cast<std::int32_t>(i) == segments.field_column) {
            // The id's bytes as decode showed them (text, or X'C300'), blanks after.
            std::string id;
            (void)records::id_bytes(s.page, *value, id);
            std::copy(id.begin(), id.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
            continue;
        }
        const FieldFault f = records::encode_field(c.field, s.page, *value, bytes + offset);
        if (f.status != Status::Ok) {
            refusals.push_back(column_refusal(record_number, i, offset, f, value));
        } else if (c.field.blank_when_zero && records::is_zero_value(*value)) {
            std::fill_n(bytes + offset, c.field.length, s.page.blank);
        }
    }
    return refusals.size() == first_refusal;
}

}  // namespace zuldt
