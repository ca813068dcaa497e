// SPDX-License-Identifier: MIT
// Records without descriptors whose length is held in a field of their own.
#include "io/framing.h"

namespace zuldt {
namespace records {

Frame frame_by_length_field(const RecordCodec& codec, std::size_t column, std::int64_t adjust,
                            FramePlace at, const unsigned char* bytes, std::size_t available) {
    Frame f;
    const std::uint32_t field_end = codec.length_field_end(column);
    if (available < field_end) {
        f.total = field_end;
        f.short_reason = RefusalReason::DataEndsBeforeLengthField;
        return f;
    }
    std::int64_t value = 0;
    Refusal refusal;
    if (codec.read_length_field(column, bytes, value, refusal) != Status::Ok) {
        refusal.record = at.number;
        refusal.offset += at.offset;
        refusal.framing = true;
        f.kind = Frame::Kind::Fault;
        f.fault = std::move(refusal);
        return f;
    }
    // Both are far inside the range: the value is capped at 2^40.
    const std::int64_t length = value + adjust;
    if (length < static_cast<std::int64_t>(field_end) ||
        length > static_cast<std::int64_t>(max_record_length)) {
        Refusal r = framing_refusal(at.number, at.offset, Status::BadDescriptor,
                                    RefusalReason::LengthFieldOutOfRange, 0, field_end);
        r.column = static_cast<std::int32_t>(column);
        r.offset = at.offset + codec.layout().columns[column].offset;
        r.counter = static_cast<std::uint64_t>(length < 0 ? -length : length);
        r.counter_negative = length < 0;
        r.counter_max = max_record_length;
        f.kind = Frame::Kind::Fault;
        f.fault = std::move(r);
        return f;
    }
    f.total = static_cast<std::size_t>(length);
    f.length_known = true;
    f.kind = available >= f.total ? Frame::Kind::Whole : Frame::Kind::NeedMore;
    return f;
}

}  // namespace records
}  // namespace zuldt
