// SPDX-License-Identifier: MIT
#include <zuldt_records.hpp>

namespace zuldt {

const char* kind_name(FieldKind kind) {
    switch (kind) {
        case FieldKind::Group:
            return "group";
        case FieldKind::Text:
            return "text";
        case FieldKind::Zoned:
            return "zoned";
        case FieldKind::Packed:
            return "packed";
        case FieldKind::Binary:
            return "binary";
        case FieldKind::National:
            return "national";
        case FieldKind::Float:
            return "float";
        case FieldKind::Edited:
            return "edited";
        case FieldKind::EditedText:
            return "edited text";
    }
    return "?";
}

const char* sign_name(SignMode sign) {
    switch (sign) {
        case SignMode::Unsigned:
            return "unsigned";
        case SignMode::Trailing:
            return "trailing";
        case SignMode::Leading:
            return "leading";
        case SignMode::TrailingSeparate:
            return "trailing separate";
        case SignMode::LeadingSeparate:
            return "leading separate";
        case SignMode::TwosComplement:
            return "two's complement";
    }
    return "?";
}

}  // namespace zuldt
