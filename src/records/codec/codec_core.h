// SPDX-License-Identifier: MIT
// What a RecordCodec holds once built, shared by the code that decodes and
// encodes with it and the code that words its refusals.
#pragma once

#include "codec/record_plan.h"
#include "fields/code_page.h"
#include "segments/segment_plan.h"
#include "zuldt_records.hpp"

namespace zuldt {
namespace records {

struct CodecCore {
    Layout layout;
    CodecOptions options;
    CodePage page;
    RecordPlan plan;
    SegmentPlan segments;
};

}  // namespace records

struct RecordCodec::State : records::CodecCore {};

}  // namespace zuldt
