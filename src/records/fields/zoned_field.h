// SPDX-License-Identifier: MIT
// Zoned decimal fields (USAGE DISPLAY numbers), through zulDT_ZonedToASCII
// and zulDT_ASCIIToZoned; in ASCII files through zulDT_ASCIIZonedToZoned and
// zulDT_ZonedToASCIIZoned as well, the sign byte first mapped to the PC form
// those read. The sign may sit in the zone of the last byte (as the library
// reads it), the zone of the first byte, or a byte of its own.
#pragma once

#include <string>
#include <string_view>

#include "fields/code_page.h"
#include "fields/field_plan.h"

namespace zuldt {
namespace records {

// Zoned fields are at most this long (38 digits and a separate sign).
constexpr std::uint32_t kMaxZonedLength = 39;

FieldFault decode_zoned(const FieldPlan& field, const CodePage& page, bool strict,
                        const unsigned char* bytes, char*& out);

FieldFault encode_zoned(const FieldPlan& field, const CodePage& page, std::string_view value,
                        unsigned char* bytes);

}  // namespace records
}  // namespace zuldt
