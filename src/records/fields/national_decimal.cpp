// SPDX-License-Identifier: MIT
// National decimals go through the zoned rules: their characters are
// transcribed one for one to the bytes of a host zoned field with the same
// separate sign, which decode_zoned and encode_zoned read and write.
#include <cstring>

#include "fields/code_page.h"
#include "fields/national_field.h"
#include "fields/zoned_field.h"

namespace zuldt {
namespace records {
namespace {

constexpr unsigned char kHostPlus = 0x4E;
constexpr unsigned char kHostMinus = 0x60;
constexpr unsigned char kHostDigitZone = 0xF0;

// The zoned rules read only a host page's form and its sign bytes, which
// the default page holds.
const CodePage& host_page() {
    static const CodePage page;
    return page;
}

// The index of the separate sign's character, or `count` when there is none.
std::uint32_t sign_index(const FieldPlan& field, std::uint32_t count) {
    switch (field.sign) {
        case SignMode::LeadingSeparate:
            return 0;
        case SignMode::TrailingSeparate:
            return count - 1;
        default:
            return count;
    }
}

}  // namespace

FieldPlan zoned_of_national(const FieldPlan& field) {
    FieldPlan zoned = field;
    zoned.converter = FieldConverter::Zoned;
    zoned.length = field.length / 2;
    return zoned;
}

FieldFault decode_national_decimal(const FieldPlan& field, bool strict, const unsigned char* bytes,
                                   char*& out) {
    const FieldPlan zoned = zoned_of_national(field);
    const std::uint32_t count = zoned.length;
    const std::uint32_t sign_at = sign_index(field, count);
    unsigned char host[kMaxZonedLength];
    // The digits are judged before the sign, as the zoned rules do.
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i == sign_at) {
            continue;
        }
        const unsigned char* at = bytes + std::size_t{2} * i;
        const unsigned char high = at[0];
        const unsigned char low = at[1];
        if (high != 0 || low < '0' || low > '9') {
            return fault(Status::Position, FaultReason::NotNationalDigit, 2 * i + 1);
        }
        host[i] = static_cast<unsigned char>(kHostDigitZone | (low - '0'));
    }
    if (sign_at < count) {
        const unsigned char* at = bytes + std::size_t{2} * sign_at;
        const unsigned char high = at[0];
        const unsigned char low = at[1];
        if (high != 0 || (low != '+' && low != '-')) {
            return fault(Status::BadSign, FaultReason::NationalSignNotASign, 2 * sign_at + 1);
        }
        host[sign_at] = low == '+' ? kHostPlus : kHostMinus;
    }
    FieldFault f = decode_zoned(zoned, host_page(), strict, host, out);
    if (f.status != Status::Ok && f.position != 0) {
        f.position = 2 * f.position - 1;
    }
    return f;
}

FieldFault encode_national_decimal(const FieldPlan& field, std::string_view value,
                                   unsigned char* bytes) {
    const FieldPlan zoned = zoned_of_national(field);
    unsigned char host[kMaxZonedLength];
    // Positions of a refused value are the value's own: nothing to map.
    const FieldFault f = encode_zoned(zoned, host_page(), value, host);
    if (f.status != Status::Ok) {
        return f;
    }
    const std::uint32_t sign_at = sign_index(field, zoned.length);
    for (std::uint32_t i = 0; i < zoned.length; ++i) {
        unsigned char c = static_cast<unsigned char>('0' + (host[i] & 0x0FU));
        if (i == sign_at) {
            c = host[i] == kHostMinus ? '-' : '+';
        }
        unsigned char* at = bytes + std::size_t{2} * i;
        at[0] = 0;
        at[1] = c;
    }
    return {};
}

}  // namespace records
}  // namespace zuldt
