// SPDX-License-Identifier: MIT
// The record layer's own numbers past the field library's limits. Packed
// and zoned fields of 32-38 digits are the record layer's code standing in
// for the library's functions under their contracts: up to 31 digits both
// are run on the same bytes and text and must agree, status, text and
// bytes; past them decode then encode must give the bytes back. Binaries of
// 9 to 16 bytes are held both ways against a digit-by-digit model.
#include <zuldt.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fields/field_converter.h"
#include "fields/wide_decimal.h"
#include "fields/wide_integer.h"
#include "fuzz_support.h"
#include "wide_binary_reference.h"

namespace {

using namespace zuldt_fuzz;
namespace records = zuldt::records;

// The rest of the input as a NUL-terminated text without NULs inside.
std::string TextOf(Input& input) {
    std::string text;
    for (const unsigned char byte : input.Rest()) {
        text += static_cast<char>(byte == 0 ? ' ' : byte);
    }
    return text;
}

std::string Shown(const std::string& what, const std::vector<unsigned char>& bytes,
                  std::int32_t scale) {
    return what + " of " + Hex(bytes) + ", scale " + std::to_string(scale);
}

void CompareDecoders(const char* name, std::uint32_t library, std::uint32_t wide,
                     const std::string& library_text, const std::string& wide_text,
                     const std::string& detail) {
    Require(library == wide, "the record layer's reader returns the library's status",
            std::string(name) + " " + detail + ": " + std::to_string(library) + " and " +
                std::to_string(wide));
    if (library == DT_OK) {
        Require(library_text == wide_text, "the record layer's reader writes the library's text",
                std::string(name) + " " + detail + ": " + library_text + " and " + wide_text);
    }
}

void CompareWriters(const char* name, std::uint32_t library, std::uint32_t wide,
                    const std::vector<unsigned char>& library_bytes,
                    const std::vector<unsigned char>& wide_bytes, const std::string& text) {
    if (library == DT_ERR_NO_MEMORY) {
        return;
    }
    Require(library == wide, "the record layer's writer returns the library's status",
            std::string(name) + " of \"" + text + "\": " + std::to_string(library) + " and " +
                std::to_string(wide));
    Require(library_bytes == wide_bytes, "the record layer's writer writes the library's bytes",
            std::string(name) + " of \"" + text + "\": " + Hex(library_bytes) + " and " +
                Hex(wide_bytes));
}

// Packed fields of 1-16 bytes, both ways, against the library.
void PackedAgainstTheLibrary(Input& input, char separator) {
    const std::uint32_t length = 1 + input.Byte() % 16;
    const auto scale = static_cast<std::int32_t>(input.Byte() % (2 * length + 1));
    const std::vector<unsigned char> field = input.Take(length);
    std::string library_text(2 * length + 1, '\0');
    std::string wide_text(2 * length + 1, '\0');
    CompareDecoders(
        "packed", zulDT_PackedToASCII(library_text.data(), field.data(), length, scale),
        records::wide_packed_to_text(wide_text.data(), field.data(), length, scale, separator),
        library_text, wide_text, Shown("packed", field, scale));
    const std::string text = TextOf(input);
    std::vector<unsigned char> library_bytes(length, 0x55);
    std::vector<unsigned char> wide_bytes(length, 0x55);
    CompareWriters(
        "packed", zulDT_ASCIIToPacked(library_bytes.data(), text.c_str(), length, scale),
        records::wide_text_to_packed(wide_bytes.data(), text.c_str(), length, scale, separator),
        library_bytes, wide_bytes, text);
}

// Zoned fields of 1-31 bytes, both ways and both forms, against the library.
void ZonedAgainstTheLibrary(Input& input, char separator) {
    const std::uint32_t length = 1 + input.Byte() % 31;
    const auto scale = static_cast<std::int32_t>(input.Byte() % (length + 2));
    const std::vector<unsigned char> field = input.Take(length);
    std::string library_text(length + 2, '\0');
    std::string wide_text(length + 2, '\0');
    CompareDecoders(
        "zoned", zulDT_ZonedToASCII(library_text.data(), field.data(), length, scale),
        records::wide_zoned_to_text(wide_text.data(), field.data(), length, scale, separator),
        library_text, wide_text, Shown("zoned", field, scale));
    std::vector<unsigned char> library_form(length);
    std::vector<unsigned char> wide_form(length);
    const std::uint32_t to_pc = zulDT_ZonedToASCIIZoned(library_form.data(), field.data(), length);
    const std::uint32_t wide_to_pc =
        records::wide_host_zoned_to_pc(wide_form.data(), field.data(), length);
    Require(to_pc == wide_to_pc && (to_pc != DT_OK || library_form == wide_form),
            "host zoned to PC zoned as the library does", Hex(field));
    const std::uint32_t to_host =
        zulDT_ASCIIZonedToZoned(library_form.data(), field.data(), length);
    const std::uint32_t wide_to_host =
        records::wide_pc_zoned_to_host(wide_form.data(), field.data(), length);
    Require(to_host == wide_to_host && (to_host != DT_OK || library_form == wide_form),
            "PC zoned to host zoned as the library does", Hex(field));
    const std::string text = TextOf(input);
    std::vector<unsigned char> library_bytes(length, 0x55);
    std::vector<unsigned char> wide_bytes(length, 0x55);
    CompareWriters(
        "zoned", zulDT_ASCIIToZoned(library_bytes.data(), text.c_str(), length, scale),
        records::wide_text_to_zoned(wide_bytes.data(), text.c_str(), length, scale, separator),
        library_bytes, wide_bytes, text);
}

// Packed of 17-20 bytes and zoned of 32-38: what decodes encodes back to
// the same bytes, the sign as the writers write it (F, or D when negative).
void WideRoundTrip(Input& input, char separator) {
    const bool packed = (input.Byte() & 1U) != 0;
    const std::uint32_t length = packed ? 17 + input.Byte() % 4 : 32 + input.Byte() % 7;
    const std::uint32_t digits = packed ? 2 * length - 1 : length;
    const auto scale = static_cast<std::int32_t>(input.Byte() % (digits + 1));
    std::vector<unsigned char> field = input.Take(length);
    std::string text(2 * length + 2, '\0');
    const std::uint32_t status =
        packed ? records::wide_packed_to_text(text.data(), field.data(), length, scale, separator)
               : records::wide_zoned_to_text(text.data(), field.data(), length, scale, separator);
    if (status != DT_OK) {
        Require(status >= 1 && status <= length, "a refusal is a position in the field",
                Hex(field));
        return;
    }
    text.resize(text.find('\0'));
    std::vector<unsigned char> again(length);
    const std::uint32_t written =
        packed ? records::wide_text_to_packed(again.data(), text.c_str(), length, scale, separator)
               : records::wide_text_to_zoned(again.data(), text.c_str(), length, scale, separator);
    Require(written == DT_OK, "the text of a field is written back", text);
    unsigned char& last = field[length - 1];
    const unsigned sign = packed ? last & 0x0FU : last >> 4U;
    const unsigned written_sign = sign == 0xB || sign == 0xD ? 0xD : 0xF;
    last = static_cast<unsigned char>(packed ? (last & 0xF0U) | written_sign
                                             : (last & 0x0FU) | written_sign << 4U);
    Require(again == field, "decode then encode gives the field back", Hex(field) + " " + text);
}

// The value a text in the writers' grammar gives a binary field, digit by
// digit: false where the field refuses it.
bool ModelValue(const std::string& text, const records::FieldPlan& field,
                std::vector<unsigned char>& bytes) {
    std::size_t i = 0;
    const auto blanks = [&] {
        while (i < text.size() && text[i] == ' ') {
            ++i;
        }
    };
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
        }
        return text.substr(from, i - from);
    };
    const bool is_signed = field.sign != zuldt::SignMode::Unsigned;
    blanks();
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i++] == '-';
        blanks();
    }
    const std::string integer = digits();
    std::string fraction;
    if (i < text.size() && text[i] == '.') {
        ++i;
        fraction = digits();
    }
    blanks();
    if (i != text.size() || (integer.empty() && fraction.empty()) || (negative && !is_signed)) {
        return false;
    }
    if (fraction.size() > field.scale) {
        if (fraction.find_first_not_of('0', field.scale) != std::string::npos) {
            return false;
        }
        fraction.resize(field.scale);
    }
    fraction.append(field.scale - fraction.size(), '0');
    const std::string magnitude = integer + fraction;
    if (field.picture_digits && !AtMost(magnitude, std::string(field.digits, '9'))) {
        return false;
    }
    // The range of the bytes: up to 2^(8n-1) negative, 2^(8n-1) - 1 positive.
    std::vector<unsigned char> limit(field.length, 0xFF);
    if (is_signed) {
        limit[0] = 0x7F;
    }
    std::string most = DecimalDigits(limit);
    if (is_signed && negative) {
        std::vector<unsigned char> smallest(field.length, 0);
        smallest[0] = 0x80;
        most = DecimalDigits(smallest);
    }
    if (!AtMost(magnitude, most) || !BinaryOfDigits(magnitude, field.length, bytes)) {
        return false;
    }
    if (negative && !IsZero(bytes)) {
        Negate(bytes);
    }
    return true;
}

// Binaries of 9-16 bytes both ways, against the digit-by-digit model.
void BinaryAgainstTheModel(Input& input) {
    records::FieldPlan field;
    field.converter = records::FieldConverter::FullRangeBinary;
    field.length = 9 + input.Byte() % 8;
    const unsigned char flags = input.Byte();
    field.sign = (flags & 1U) != 0 ? zuldt::SignMode::TwosComplement : zuldt::SignMode::Unsigned;
    field.picture_digits = (flags & 2U) != 0;
    // Any picture whose bytes these are.
    std::uint16_t digits = 19;
    while (records::binary_bytes(digits) != field.length) {
        ++digits;
    }
    while (digits < 38 && records::binary_bytes(digits + 1U) == field.length && (flags & 4U) != 0) {
        ++digits;
    }
    field.digits = digits;
    field.scale = static_cast<std::uint16_t>(input.Byte() % (digits + 1));
    const std::vector<unsigned char> bytes = input.Take(field.length);
    const bool is_signed = field.sign != zuldt::SignMode::Unsigned;

    char text[records::kNumberTextRoom];
    char* end = text;
    const records::FieldFault fault = records::decode_full_range_binary(field, bytes.data(), end);
    std::vector<unsigned char> magnitude = bytes;
    if (is_signed && (bytes[0] & 0x80U) != 0) {
        Negate(magnitude);
    }
    const bool beyond =
        field.picture_digits && !AtMost(DecimalDigits(magnitude), std::string(digits, '9'));
    Require((fault.status == zuldt::Status::TooManyDigits) == beyond &&
                (beyond || fault.status == zuldt::Status::Ok),
            "a binary is refused exactly when it has more digits than its picture", Hex(bytes));
    if (!beyond) {
        const std::string decoded(text, end);
        const std::string model = BinaryText(bytes, is_signed, field.scale);
        Require(decoded == model, "a binary reads as the digit-by-digit model reads it",
                Hex(bytes) + ": " + decoded + " and " + model);
        std::vector<unsigned char> again(field.length);
        Require(records::encode_full_range_binary(field, decoded, again.data()).status ==
                        zuldt::Status::Ok &&
                    again == bytes,
                "a binary's text encodes back to its bytes", decoded);
    }
    const std::string value = TextOf(input);
    std::vector<unsigned char> model_bytes;
    const bool model_takes = ModelValue(value, field, model_bytes);
    std::vector<unsigned char> written(field.length);
    const bool takes =
        records::encode_full_range_binary(field, value, written.data()).status == zuldt::Status::Ok;
    Require(takes == model_takes, "a value is refused exactly when the model refuses it",
            "\"" + value + "\"");
    Require(!takes || written == model_bytes, "a value is written as the model writes it",
            "\"" + value + "\": " + Hex(written) + " and " + Hex(model_bytes));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    // The library's objects are linked in: its load step runs by hand.
    LoadModule();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    const std::uint8_t choice = input.Byte();
    // The library's separator, which the record layer hands its own code.
    const char separator = SeparatorFor(choice >> 2U);
    UseSeparator(separator);
    switch (choice % 4) {
        case 0:
            PackedAgainstTheLibrary(input, separator);
            break;
        case 1:
            ZonedAgainstTheLibrary(input, separator);
            break;
        case 2:
            WideRoundTrip(input, separator);
            break;
        default:
            BinaryAgainstTheModel(input);
            break;
    }
    return 0;
}
