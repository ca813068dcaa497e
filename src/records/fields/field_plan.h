// SPDX-License-Identifier: MIT
// What the record layer knows about one field once a codec is built: where
// it lies, which converter reads it and how its sign is kept. Every field
// converter takes one of these and reports a FieldFault instead of building
// a message, so that the success path touches no string but the output.
#pragma once

#include <cstdint>
#include <memory>

#include "zuldt_records.hpp"

namespace zuldt {
namespace records {

enum class FieldConverter : std::uint8_t {
    Text,             // zulDT_EBCDICToEBCDIC and the code page table (or ASCII bytes)
    Zoned,            // zulDT_ZonedToASCII / zulDT_ASCIIToZoned
    Packed,           // zulDT_PackedToASCII / zulDT_ASCIIToPacked
    Bin2,             // zulDT_Bin2ToASCII6 / zulDT_ASCII6ToBin2
    Bin4,             // zulDT_Bin4ToASCII11 / zulDT_ASCII11ToBin4
    FullRangeBinary,  // 8-byte, 9- to 16-byte and unsigned binaries: our own code
    National,         // UTF-16 big-endian text: our own code
    NationalDecimal,  // USAGE NATIONAL numbers: our own transcription around the zoned rules
    IbmFloat,         // COMP-1 / COMP-2 in IBM hexadecimal floating point: our own code
    IeeeFloat,        // COMP-1 / COMP-2 in IEEE 754 big-endian: our own code
    Scaled,           // P scaling: `stored_converter` on the stored digits, shifted by the Ps
    Edited,           // numeric edited: our own code
    EditedText,       // alphanumeric edited: text with inserted characters
};

struct EditedPicture;

struct FieldPlan {
    std::uint32_t offset = 0;  // in the record, every variable table at its largest
    std::uint32_t length = 0;
    FieldConverter converter = FieldConverter::Text;
    SignMode sign = SignMode::Unsigned;
    // One byte of flags, so that the plan keeps its 24 bytes.
    // Text: the value is placed at the right, padded on the left, and no
    // blank of it is trimmed on decode.
    bool justified : 1;
    // Binary: a value of more digits than `digits` is refused (BinaryDigits::Picture).
    bool picture_digits : 1;
    // BLANK WHEN ZERO: blanks decode as zero, zero encodes as blanks.
    bool blank_when_zero : 1;
    // Strict BLANK WHEN ZERO: zero digits are refused, as they encode back as blanks.
    bool refuse_zero_digits : 1;
    std::uint16_t digits = 0;
    std::uint16_t scale = 0;
    // P scaling (Scaled): the value is the stored digits, read as an integer
    // by `stored_converter`, times 10^-p_scale (Item::scale). The members
    // are ordered so that the plan keeps its 24 bytes: a larger one slows
    // decoding of every field.
    std::int16_t p_scale = 0;
    // The low nibble that a positive value's sign nibble or zone gets on
    // encode (0xC or 0xF), and the only one strict decoding accepts.
    std::uint8_t positive_sign = 0xF;
    FieldConverter stored_converter = FieldConverter::Text;
    // Bit s set: decoding takes the sign nibble or zone s, leniently or
    // strictly. One test on the success path; sign_fault() tells why not.
    std::uint16_t lenient_signs = 0;
    std::uint16_t strict_signs = 0;
    // Edited fields: what each byte of the picture shows. Last, after the
    // members that every field's decoding reads.
    std::shared_ptr<const EditedPicture> edited;

    FieldPlan()
        : justified(false),
          picture_digits(false),
          blank_when_zero(false),
          refuse_zero_digits(false) {}
};
static_assert(sizeof(FieldPlan) == 24 + sizeof(std::shared_ptr<const EditedPicture>),
              "the members every decode reads keep to 24 bytes: see their order");

// Why a field was refused: the public reason, of which the field
// converters use the field ones.
using FaultReason = RefusalReason;

// Every field converter returns one of these on the decode path. At 16
// bytes it comes back in two registers: at 12 (no padding to 8) the
// compiler assembles it through memory, and decoding is some 20% slower.
struct alignas(8) FieldFault {
    Status status = Status::Ok;
    FaultReason reason = FaultReason::None;
    std::uint32_t library_status = 0;  // the field function's raw status
    std::uint32_t position = 0;        // from 1: byte of the field or character of the value
};

inline FieldFault fault(Status status, FaultReason reason, std::uint32_t position,
                        std::uint32_t library_status = 0) {
    FieldFault f;
    f.status = status;
    f.reason = reason;
    f.position = position;
    f.library_status = library_status;
    return f;
}

inline bool is_signed(const FieldPlan& field) { return field.sign != SignMode::Unsigned; }

// Whether decoding takes `sign` (a nibble or zone) in this field. The bit
// test keeps the success path free of a branch on the value's sign, which
// data of both signs mispredicts.
inline bool takes_sign(const FieldPlan& field, bool strict, unsigned sign) {
    const unsigned signs = strict ? field.strict_signs : field.lenient_signs;
    return ((signs >> (sign & 0xFU)) & 1U) != 0;
}

// Why `sign` was not taken, at 1-based byte `position` of the field.
FieldFault sign_fault(const FieldPlan& field, bool strict, unsigned sign, std::uint32_t position);

}  // namespace records
}  // namespace zuldt
