// SPDX-License-Identifier: MIT
// Records found by their descriptors: an RDW before each record, and in VB
// files a block descriptor before each block of them.
#include "io/framing.h"

namespace zuldt {
namespace records {

namespace {

// Every block holds its descriptor and one record of one byte at least.
constexpr std::size_t kLeastBlock = kBdwSize + kRdwSize + 1;

Frame fault(Refusal refusal) {
    Frame f;
    f.kind = Frame::Kind::Fault;
    f.fault = std::move(refusal);
    return f;
}

Refusal descriptor_refusal(FramePlace at, RefusalReason reason, const unsigned char* bytes,
                           std::uint64_t length, std::uint64_t expected, std::uint32_t position) {
    Refusal r =
        framing_refusal(at.number, at.offset, Status::BadDescriptor, reason, length, expected);
    r.bytes.assign(reinterpret_cast<const char*>(bytes), kRdwSize);
    r.size = kRdwSize;
    r.position = position;
    return r;
}

}  // namespace

Refusal framing_refusal(std::uint64_t number, std::uint64_t offset, Status status,
                        RefusalReason reason, std::uint64_t length, std::uint64_t expected) {
    Refusal r;
    r.record = number;
    r.offset = offset;
    r.status = status;
    r.reason = reason;
    r.framing = true;
    r.length = length;
    r.expected = expected;
    return r;
}

Frame frame_rdw(const RdwForm& form, FramePlace at, const unsigned char* bytes,
                std::size_t available) {
    Frame f;
    f.header = kRdwSize;
    if (available < kRdwSize) {
        f.total = kRdwSize;
        f.short_reason = RefusalReason::DataEndsInDescriptor;
        return f;
    }
    const bool little = form.endian == RdwEndian::Little;
    const unsigned char* counted = little ? bytes + 2 : bytes;
    const unsigned char* reserved = little ? bytes : bytes + 2;
    const std::size_t counted_length =
        little ? static_cast<std::size_t>(counted[1]) << 8U | counted[0]
               : static_cast<std::size_t>(counted[0]) << 8U | counted[1];
    const bool excludes = form.length == RdwLength::ExcludesHeader;
    const std::uint32_t length_position = little ? 3 : 1;
    if (form.reserved == RdwReserved::Zero && (reserved[0] != 0 || reserved[1] != 0)) {
        return fault(descriptor_refusal(at, RefusalReason::DescriptorNotZero, bytes, counted_length,
                                        0, length_position));
    }
    // Every record holds at least one byte of data.
    const std::size_t least = excludes ? 1 : kRdwSize + 1;
    if (counted_length < least) {
        return fault(descriptor_refusal(at, RefusalReason::DescriptorTooSmall, bytes,
                                        counted_length, least, length_position));
    }
    f.total = excludes ? counted_length + kRdwSize : counted_length;
    f.length_known = true;
    f.kind = available >= f.total ? Frame::Kind::Whole : Frame::Kind::NeedMore;
    return f;
}

Frame frame_vb(const RdwForm& form, const BlockState& block, std::uint32_t prefix,
               std::uint32_t suffix, FramePlace at, const unsigned char* bytes,
               std::size_t available) {
    std::uint64_t left = block.left;
    std::uint64_t block_offset = block.offset;
    std::size_t lead = 0;
    std::size_t block_length = 0;
    if (left == 0) {
        if (available < kBdwSize) {
            Frame f;
            f.total = kBdwSize;
            f.short_reason = RefusalReason::DataEndsInBlockDescriptor;
            return f;
        }
        const bool extended = (bytes[0] & 0x80U) != 0;
        if (extended) {
            block_length = static_cast<std::size_t>(bytes[0] & 0x7FU) << 24U |
                           static_cast<std::size_t>(bytes[1]) << 16U |
                           static_cast<std::size_t>(bytes[2]) << 8U | bytes[3];
        } else {
            block_length = static_cast<std::size_t>(bytes[0]) << 8U | bytes[1];
        }
        Refusal r;
        if (!extended && form.reserved == RdwReserved::Zero && (bytes[2] != 0 || bytes[3] != 0)) {
            r = descriptor_refusal(at, RefusalReason::BlockDescriptorNotZero, bytes, block_length,
                                   0, 1);
        } else if (block_length < kLeastBlock) {
            r = descriptor_refusal(at, RefusalReason::BlockDescriptorTooSmall, bytes, block_length,
                                   kLeastBlock, 1);
        } else {
            block_offset = at.offset;
            left = block_length - kBdwSize;
            lead = kBdwSize;
        }
        if (lead == 0) {
            r.block = at.offset;
            return fault(std::move(r));
        }
    }
    const std::size_t descriptor_at = lead + prefix;
    if (available < descriptor_at + kRdwSize) {
        Frame f;
        f.total = descriptor_at + kRdwSize;
        f.header = descriptor_at + kRdwSize;
        f.block_length = block_length;
        f.short_reason = RefusalReason::DataEndsInDescriptor;
        return f;
    }
    const FramePlace descriptor{at.number, at.offset + descriptor_at};
    Frame f = frame_rdw(form, descriptor, bytes + descriptor_at, available - descriptor_at);
    if (f.kind == Frame::Kind::Fault) {
        f.fault->block = block_offset;
        return f;
    }
    const std::size_t in_block = prefix + f.total + suffix;
    if (in_block > left) {
        Refusal r =
            descriptor_refusal(descriptor, RefusalReason::RecordPastBlock, bytes + descriptor_at,
                               in_block, left, form.endian == RdwEndian::Little ? 3 : 1);
        r.block = block_offset;
        return fault(std::move(r));
    }
    f.header = descriptor_at + kRdwSize;
    f.trailer = suffix;
    f.total = lead + in_block;
    f.block_length = block_length;
    f.kind = available >= f.total ? Frame::Kind::Whole : Frame::Kind::NeedMore;
    return f;
}

}  // namespace records
}  // namespace zuldt
