// SPDX-License-Identifier: MIT
// Multi-segment files: which REDEFINES alternative each record is, read from
// its segment id. The plan is made once per codec from CodecOptions::segments;
// the codec then asks it, record by record, which alternative to decode or
// encode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fields/code_page.h"
#include "zuldt_records.hpp"

namespace zuldt {
namespace records {

// One alternative that records of the file can be.
struct SegmentKind {
    std::uint32_t item = 0;
    // Bytes a record of this kind holds fewer than the layout's longest:
    // the alternative's shortfall from the largest of its area, where the
    // area ends the record (0 where anything follows it).
    std::uint32_t shortfall = 0;
    std::string name;          // the alternative's name (a FILLER one's: as the options give it)
    std::int32_t parent = -1;  // the kind its records belong to (SegmentOptions::parents)
};

struct SegmentPlan {
    bool active = false;  // a multi-segment file
    bool mapped = false;  // alternatives were given (a filter alone decodes the layout's choice)
    std::uint32_t field_offset = 0;
    std::uint32_t field_length = 0;
    std::int32_t field_column = -1;
    std::vector<SegmentKind> kinds;  // the alternatives records may be, in copybook order
    // Trimmed id bytes and their kind, sorted by id.
    std::vector<std::pair<std::string, std::int32_t>> ids;
    std::vector<std::string> filter;  // trimmed id bytes, sorted; empty: every record
    SegmentDefault unknown = SegmentDefault::Refuse;
    std::int32_t first = -1;  // the kind of the area's first alternative, where it may appear
    // Per column of the planned layout: -1 where every record has it, else its kind.
    std::vector<std::int32_t> column_kind;
};

// A record's kind where none of the kinds applies: only the columns every
// record has are decoded.
constexpr std::int32_t kCommonOnly = -2;

// Plans `options` on `layout` (the codec's copy), laying out the columns of
// every alternative the ids may select. Throws OptionError for a setup the
// layout cannot have.
SegmentPlan plan_segments(Layout& layout, const SegmentOptions& options, const CodePage& page);

// The id in a segment field's bytes: trailing blanks and X'00' trimmed.
std::string_view trimmed_id(const CodePage& page, std::string_view bytes);

// The kind of a trimmed id, or -1 when none is mapped to it.
std::int32_t kind_of_id(const SegmentPlan& plan, std::string_view id);

// Whether the filter keeps a record of this trimmed id.
bool kept_by_filter(const SegmentPlan& plan, std::string_view id);

// What becomes of a record of this trimmed id, by kind, the default and
// the filter.
enum class SegmentPick : std::uint8_t { Kind, Unknown, Skip };
SegmentPick pick_kind(const SegmentPlan& plan, std::string_view id, std::int32_t& kind);

// The id as text of the code page, or, where a byte is no printable
// character, its bytes as X'C300'.
std::string segment_id_text(const CodePage& page, std::string_view id);
// The same quoted for a message: 'C' or X'C300'.
std::string quoted_segment_id(const CodePage& page, std::string_view bytes);

// The bytes an id given as an option or a value stands for: X'C300' as hex,
// anything else as text of the code page, trimmed. False when it has none
// (a character the page lacks, bad hex).
bool id_bytes(const CodePage& page, std::string_view given, std::string& bytes);

}  // namespace records
}  // namespace zuldt
