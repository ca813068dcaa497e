// SPDX-License-Identifier: MIT
#include <zuldt_records.hpp>

namespace zuldt {

const char* converter_name(const Item& item) {
    switch (item.kind) {
        case FieldKind::Group:
            return "";
        case FieldKind::Text:
            return "zulDT_EBCDICToEBCDIC";
        case FieldKind::Zoned:
            // The zoned rules, on the digits transcribed from UTF-16; the field
            // library takes up to 31 digits.
            if (item.national) {
                return "record layer: national decimal";
            }
            return item.digits > 31 ? "record layer: zoned of 32-38 digits" : "zulDT_ZonedToASCII";
        case FieldKind::Packed:
            return item.digits > 31 ? "record layer: packed of 32-38 digits"
                                    : "zulDT_PackedToASCII";
        case FieldKind::Binary:
            break;
        case FieldKind::National:
            return "record layer: UTF-16 text";
        case FieldKind::Float:
            return "record layer: floating point";
        case FieldKind::Edited:
            return "record layer: edited picture";
        case FieldKind::EditedText:
            return "zulDT_EBCDICToEBCDIC (edited text)";
    }
    // The library's binary functions take 2 and 4 signed bytes only.
    if (item.length == 8) {
        return "record layer: 8-byte binary";
    }
    if (item.length > 8) {
        return "record layer: binary of 9-16 bytes";
    }
    if (item.sign != SignMode::TwosComplement) {
        return "record layer: unsigned binary";
    }
    return item.length == 2 ? "zulDT_Bin2ToASCII6" : "zulDT_Bin4ToASCII11";
}

}  // namespace zuldt
