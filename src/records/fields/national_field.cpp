// SPDX-License-Identifier: MIT
#include "fields/national_field.h"

#include <cstring>

#include "fields/utf8_reader.h"

namespace zuldt {
namespace records {
namespace {

constexpr char32_t kBlank = 0x20;

char32_t unit_at(const unsigned char* bytes, std::uint32_t unit) {
    const unsigned char* at = bytes + std::size_t{2} * unit;
    return static_cast<char32_t>(at[0]) << 8U | at[1];
}

void put_unit(unsigned char* bytes, std::uint32_t unit, char32_t value) {
    unsigned char* at = bytes + std::size_t{2} * unit;
    at[0] = static_cast<unsigned char>(value >> 8U);
    at[1] = static_cast<unsigned char>(value & 0xFFU);
}

bool is_high_surrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

char* put_utf8(char* write, char32_t c) {
    if (c < 0x80) {
        *write++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *write++ = static_cast<char>(0xC0U | (c >> 6U));
        *write++ = static_cast<char>(0x80U | (c & 0x3FU));
    } else if (c < 0x10000) {
        *write++ = static_cast<char>(0xE0U | (c >> 12U));
        *write++ = static_cast<char>(0x80U | ((c >> 6U) & 0x3FU));
        *write++ = static_cast<char>(0x80U | (c & 0x3FU));
    } else {
        *write++ = static_cast<char>(0xF0U | (c >> 18U));
        *write++ = static_cast<char>(0x80U | ((c >> 12U) & 0x3FU));
        *write++ = static_cast<char>(0x80U | ((c >> 6U) & 0x3FU));
        *write++ = static_cast<char>(0x80U | (c & 0x3FU));
    }
    return write;
}

}  // namespace

FieldFault decode_national(const FieldPlan& field, bool keep_trailing_blanks,
                           const unsigned char* bytes, char*& out) {
    std::uint32_t units = field.length / 2;
    if (!keep_trailing_blanks && !field.justified) {
        while (units != 0 && unit_at(bytes, units - 1) == kBlank) {
            --units;
        }
    }
    char* write = out;
    for (std::uint32_t i = 0; i < units; ++i) {
        const auto position = static_cast<std::uint32_t>(2 * i + 1);
        char32_t c = unit_at(bytes, i);
        if (is_high_surrogate(c)) {
            // A trimmed blank after it is no low half either.
            const char32_t low = i + 1 < units ? unit_at(bytes, i + 1) : 0;
            if (!is_low_surrogate(low)) {
                return fault(Status::Unmappable, FaultReason::LoneSurrogate, position);
            }
            c = 0x10000 + ((c - 0xD800) << 10U) + (low - 0xDC00);
            ++i;
        } else if (is_low_surrogate(c)) {
            return fault(Status::Unmappable, FaultReason::LoneSurrogate, position);
        } else if (is_national_control(c)) {
            return fault(Status::Unmappable, FaultReason::NationalControl, position);
        }
        write = put_utf8(write, c);
    }
    out = write;
    return {};
}

FieldFault encode_national(const FieldPlan& field, std::string_view value, unsigned char* bytes) {
    const std::uint32_t units = field.length / 2;
    Utf8Reader reader(value);
    std::uint32_t written = 0;
    std::uint32_t position = 0;
    char32_t c = 0;
    while (!reader.done()) {
        ++position;
        if (!reader.next(c)) {
            return fault(Status::Unmappable, FaultReason::InvalidUtf8, position);
        }
        if (is_national_control(c)) {
            return fault(Status::Unmappable, FaultReason::NationalControl, position);
        }
        const std::uint32_t needed = c >= 0x10000 ? 2 : 1;
        if (units - written < needed) {
            return fault(Status::TextTooLong, FaultReason::TextTooLong, position);
        }
        if (needed == 2) {
            const char32_t above = c - 0x10000;
            put_unit(bytes, written++, 0xD800 + (above >> 10U));
            put_unit(bytes, written++, 0xDC00 + (above & 0x3FFU));
        } else {
            put_unit(bytes, written++, c);
        }
    }
    const std::uint32_t padding = units - written;
    if (field.justified && padding != 0) {
        std::memmove(bytes + std::size_t{2} * padding, bytes, std::size_t{2} * written);
        for (std::uint32_t i = 0; i < padding; ++i) {
            put_unit(bytes, i, kBlank);
        }
        return {};
    }
    for (std::uint32_t i = written; i < units; ++i) {
        put_unit(bytes, i, kBlank);
    }
    return {};
}

}  // namespace records
}  // namespace zuldt
