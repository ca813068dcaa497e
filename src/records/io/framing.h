// SPDX-License-Identifier: MIT
// How the reader finds the record at the front of some bytes, one framing a
// function: descriptors (RDW, VB) and a length held in the record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "zuldt_records.hpp"

namespace zuldt {
namespace records {

constexpr std::size_t kRdwSize = 4;
constexpr std::size_t kBdwSize = 4;

// Where the record at the front of the bytes lies.
struct FramePlace {
    std::uint64_t number = 0;  // the record's number
    std::uint64_t offset = 0;  // the file offset of its first byte (its prefix or descriptor)
};

// What is known of the record at the front of some bytes.
struct Frame {
    // Skip: bytes taken that hold no record.
    enum class Kind : std::uint8_t { Whole, NeedMore, Fault, Skip } kind = Kind::NeedMore;
    std::size_t header = 0;   // the bytes before the data: prefix and descriptors
    std::size_t trailer = 0;  // the bytes after the data: a suffix, a line's end
    std::size_t total = 0;    // header, data and trailer; for NeedMore what is known to be needed
    bool length_known = false;
    // VB: the record opens a block of this length (0: it lies in the current one).
    std::size_t block_length = 0;
    // What the data ending before `total` means.
    RefusalReason short_reason = RefusalReason::DataEndsInRecord;
    std::optional<Refusal> fault;  // only for Fault: a Refusal is too big to build per record
};

Refusal framing_refusal(std::uint64_t number, std::uint64_t offset, Status status,
                        RefusalReason reason, std::uint64_t length = 0, std::uint64_t expected = 0);

// A record after its RDW: `bytes` begins at the descriptor.
Frame frame_rdw(const RdwForm& form, FramePlace at, const unsigned char* bytes,
                std::size_t available);

// The block a VB reader is in.
struct BlockState {
    std::uint64_t left = 0;    // its bytes not yet framed; 0: a block descriptor is next
    std::uint64_t offset = 0;  // the file offset of its descriptor
};

// A VB record, its prefix after the block descriptor (when it opens a
// block) and before its RDW, its suffix after its data: all inside the
// block.
Frame frame_vb(const RdwForm& form, const BlockState& block, std::uint32_t prefix,
               std::uint32_t suffix, FramePlace at, const unsigned char* bytes,
               std::size_t available);

// A record whose data length is the value of a field of it, plus `adjust`;
// `bytes` begins at the record's data.
Frame frame_by_length_field(const RecordCodec& codec, std::size_t column, std::int64_t adjust,
                            FramePlace at, const unsigned char* bytes, std::size_t available);

}  // namespace records
}  // namespace zuldt
