// SPDX-License-Identifier: MIT
#include "field_conversions.h"

namespace zuldt::cli {
namespace {

// Adapts library functions with differing parameters to one signature, so that a table row can
// hold any of them as a plain function pointer. An adapter first sizes the output string, because
// the library writes into memory it is given, then passes the input on and returns the library's
// status unchanged. field_conversions pairs the adapters with the names, forms and limits that the
// command checks before a call, and find_field_conversion looks a row up by name. The adapters
// rely on those checks: they do not test sizes themselves.
unsigned char* bytes_out(std::string& output, std::size_t size) {
    // The pointer holds only until the string is next resized, so the adapters take it right in
    // the call that uses it.
    output.assign(size, '\0');
    // The library writes host bytes as unsigned char; std::string holds them as char.
    return reinterpret_cast<unsigned char*>(output.data());
}

// An empty vector's data() may be null, which the library refuses as a
// missing buffer rather than reading the zero bytes it was asked to.
const unsigned char* source_of(const FieldInput& input) {
    // Being static, the byte outlives the call that returns its address. It matters for
    // bytes-to-hex with an empty value, where the length passed along is 0.
    static const unsigned char nothing = 0;
    return input.bytes.empty() ? &nothing : input.bytes.data();
}

std::uint32_t input_length(const FieldInput& input) {
    return static_cast<std::uint32_t>(input.bytes.size());
}

// The 6 or 11 characters a text-to-binary function reads: the value, then NULs.
std::string text_field(const FieldInput& input, std::size_t width) {
    std::string field = input.text;
    // "12" with width 6 becomes two digits and four NULs. The width must equal the row's
    // fixed_size, since resize would also cut a longer text.
    field.resize(width, '\0');
    return field;
}

DataTransformStatus swap_bin2(const FieldInput& in, std::string& out) {
    // No length is passed, so the 2 here, the size of the input and the row's fixed_size have to
    // agree.
    return zulDT_Bin2ToBin2(bytes_out(out, 2), source_of(in));
}
DataTransformStatus swap_bin4(const FieldInput& in, std::string& out) {
    return zulDT_Bin4ToBin4(bytes_out(out, 4), source_of(in));
}
DataTransformStatus bin2_to_text(const FieldInput& in, std::string& out) {
    // Six characters are enough for -32768, and the eleven used for 4 bytes are enough for
    // -2147483648.
    out.assign(6, '\0');
    return zulDT_Bin2ToASCII6(out.data(), source_of(in));
}
DataTransformStatus bin4_to_text(const FieldInput& in, std::string& out) {
    out.assign(11, '\0');
    return zulDT_Bin4ToASCII11(out.data(), source_of(in));
}
DataTransformStatus text_to_bin2(const FieldInput& in, std::string& out) {
    const std::string field = text_field(in, 6);
    return zulDT_ASCII6ToBin2(bytes_out(out, 2), field.data());
}
DataTransformStatus text_to_bin4(const FieldInput& in, std::string& out) {
    const std::string field = text_field(in, 11);
    return zulDT_ASCII11ToBin4(bytes_out(out, 4), field.data());
}
DataTransformStatus bytes_to_hex(const FieldInput& in, std::string& out) {
    // Two characters a byte, so 3 input bytes need room for 6. An empty input gives an empty
    // output.
    out.assign(2 * in.bytes.size(), '\0');
    return zulDT_HexToASCII(out.data(), source_of(in), input_length(in));
}
DataTransformStatus hex_to_bytes(const FieldInput& in, std::string& out) {
    // The function reads exactly two characters a byte; an odd last digit
    // meets the NUL std::string keeps after the text.
    return zulDT_ASCIIToHex(bytes_out(out, in.length), in.text.c_str(), in.length);
}
DataTransformStatus check_ebcdic(const FieldInput& in, std::string& out) {
    // The checking conversions also write a field, so they need an output buffer as long as the
    // input. On success its bytes are what the command shows in hex.
    return zulDT_EBCDICToEBCDIC(bytes_out(out, in.bytes.size()), source_of(in), input_length(in));
}
DataTransformStatus check_packed(const FieldInput& in, std::string& out) {
    return zulDT_PackedToPacked(bytes_out(out, in.bytes.size()), source_of(in), input_length(in));
}
DataTransformStatus pc_packed_to_packed(const FieldInput& in, std::string& out) {
    return zulDT_ASCIIPackedToPacked(bytes_out(out, in.bytes.size()), source_of(in),
                                     input_length(in));
}
DataTransformStatus packed_to_pc_packed(const FieldInput& in, std::string& out) {
    return zulDT_PackedToASCIIPacked(bytes_out(out, in.bytes.size()), source_of(in),
                                     input_length(in));
}
DataTransformStatus packed_to_text(const FieldInput& in, std::string& out) {
    // Each byte holds two half-bytes and the last one is the sign, so 3 bytes hold 5 digits.
    // Widening before the multiplication keeps large lengths from wrapping in 32 bits.
    const std::uint64_t digits = 2 * std::uint64_t{input_length(in)} - 1;
    // The test for at least 1 comes first, so a zero or negative scale never reaches the cast,
    // where a negative one would turn into a huge number.
    const bool separator = in.scale >= 1 && static_cast<std::uint64_t>(in.scale) <= digits;
    // The whole string is printed, so its size has to match what the function writes. For 01234C
    // that is 6 characters, or 7 with --scale 2. Scale 5 still adds a separator, scale 6 exceeds
    // the 5 digits and adds none.
    out.assign(2 * in.bytes.size() + (separator ? 1 : 0), '\0');
    return zulDT_PackedToASCII(out.data(), source_of(in), input_length(in), in.scale);
}
// The length is that of the packed field, not of the text, which is passed without a size and ends
// at its NUL. status_words may call this a second time with a blank in front.
DataTransformStatus text_to_packed(const FieldInput& in, std::string& out) {
    return zulDT_ASCIIToPacked(bytes_out(out, in.length), in.text.c_str(), in.length, in.scale);
}
DataTransformStatus check_zoned(const FieldInput& in, std::string& out) {
    return zulDT_ZonedToZoned(bytes_out(out, in.bytes.size()), source_of(in), input_length(in));
}
DataTransformStatus zoned_to_pc_zoned(const FieldInput& in, std::string& out) {
    return zulDT_ZonedToASCIIZoned(bytes_out(out, in.bytes.size()), source_of(in),
                                   input_length(in));
}
DataTransformStatus pc_zoned_to_zoned(const FieldInput& in, std::string& out) {
    return zulDT_ASCIIZonedToZoned(bytes_out(out, in.bytes.size()), source_of(in),
                                   input_length(in));
}
DataTransformStatus zoned_to_text(const FieldInput& in, std::string& out) {
    const std::uint32_t length = input_length(in);
    // A zoned field has one digit a byte, so the limit is the length itself, not 2 * length - 1 as
    // for packed.
    const bool separator = in.scale >= 1 && static_cast<std::uint32_t>(in.scale) <= length;
    // F1F2C3 has 3 digits and gets 4 characters, or 5 when a separator is due.
    out.assign(std::size_t{length} + (separator ? 2 : 1), '\0');
    return zulDT_ZonedToASCII(out.data(), source_of(in), length, in.scale);
}
DataTransformStatus text_to_zoned(const FieldInput& in, std::string& out) {
    return zulDT_ASCIIToZoned(bytes_out(out, in.length), in.text.c_str(), in.length, in.scale);
}

// Short names for the table rows, where the input form comes first and the output form second.
constexpr FieldForm hex = FieldForm::Hex;
constexpr FieldForm text = FieldForm::Text;
constexpr FieldForm bytes = FieldForm::Bytes;

}  // namespace

const std::vector<FieldConversion>& field_conversions() {
    // Built once, on the first call, and never changed, so references and pointers to its rows
    // stay valid. Rows are filled by position: after the two forms come fixed_size, takes_scale,
    // takes_length and may_be_ambiguous, and swapped flags would still compile. The function
    // strings are more than help text, as convert_one compares one of them to choose the default
    // length of a packed field.
    static const std::vector<FieldConversion> conversions = {
        {"swap-bin2", "zulDT_Bin2ToBin2", "reverse the 2 bytes of a binary integer", hex, hex, 2,
         false, false, false, swap_bin2},
        {"swap-bin4", "zulDT_Bin4ToBin4", "reverse the 4 bytes of a binary integer", hex, hex, 4,
         false, false, false, swap_bin4},
        {"bin2-to-text", "zulDT_Bin2ToASCII6", "big-endian 2-byte integer to 6 characters", hex,
         text, 2, false, false, false, bin2_to_text},
        {"bin4-to-text", "zulDT_Bin4ToASCII11", "big-endian 4-byte integer to 11 characters", hex,
         text, 4, false, false, false, bin4_to_text},
        {"text-to-bin2", "zulDT_ASCII6ToBin2", "up to 6 characters to a big-endian 2-byte integer",
         text, hex, 6, false, false, false, text_to_bin2},
        {"text-to-bin4", "zulDT_ASCII11ToBin4",
         "up to 11 characters to a big-endian 4-byte integer", text, hex, 11, false, false, false,
         text_to_bin4},
        {"bytes-to-hex", "zulDT_HexToASCII", "the value's bytes as hex text", bytes, text, 0, false,
         false, false, bytes_to_hex},
        {"hex-to-bytes", "zulDT_ASCIIToHex", "hex text to the bytes it spells", text, bytes, 0,
         false, false, false, hex_to_bytes},
        {"check-ebcdic", "zulDT_EBCDICToEBCDIC", "check EBCDIC bytes (none below X'40')", hex, hex,
         0, false, false, false, check_ebcdic},
        {"check-packed", "zulDT_PackedToPacked", "check a packed field's digits", hex, hex, 0,
         false, false, false, check_packed},
        {"pc-packed-to-packed", "zulDT_ASCIIPackedToPacked",
         "check a PC packed field (sign 3 or B); its bytes are kept", hex, hex, 0, false, false,
         false, pc_packed_to_packed},
        {"packed-to-pc-packed", "zulDT_PackedToASCIIPacked",
         "packed field to the PC form (sign 3 or B)", hex, hex, 0, false, false, false,
         packed_to_pc_packed},
        {"packed-to-text", "zulDT_PackedToASCII",
         "packed field to text (--scale digits after "
         "the separator)",
         hex, text, 0, true, false, false, packed_to_text},
        {"text-to-packed", "zulDT_ASCIIToPacked",
         "text to a packed field of --length bytes (--scale fraction digits)", text, hex, 0, true,
         true, true, text_to_packed},
        {"check-zoned", "zulDT_ZonedToZoned", "check a zoned field's digits", hex, hex, 0, false,
         false, false, check_zoned},
        {"zoned-to-pc-zoned", "zulDT_ZonedToASCIIZoned",
         "zoned field to the PC form (30-39, "
         "B0-B9)",
         hex, hex, 0, false, false, false, zoned_to_pc_zoned},
        {"pc-zoned-to-zoned", "zulDT_ASCIIZonedToZoned", "PC zoned field to the host form", hex,
         hex, 0, false, false, false, pc_zoned_to_zoned},
        {"zoned-to-text", "zulDT_ZonedToASCII",
         "zoned field to text (--scale digits after the "
         "separator)",
         hex, text, 0, true, false, false, zoned_to_text},
        {"text-to-zoned", "zulDT_ASCIIToZoned",
         "text to a zoned field of --length bytes (--scale fraction digits)", text, hex, 0, true,
         true, true, text_to_zoned},
    };
    return conversions;
}

// The match is exact, including case. A null result means no such name, which conversion_named
// turns into a usage error.
const FieldConversion* find_field_conversion(std::string_view name) {
    for (const FieldConversion& conversion : field_conversions()) {
        if (name == conversion.name) {
            return &conversion;
        }
    }
    return nullptr;
}

}  // namespace zuldt::cli
