// SPDX-License-Identifier: MIT
// Single fields from Python: the packed, zoned and binary conversions run
// through a one-field layout and its record codec, so that signs, the '.'
// and every refusal are the record layer's; hex text and the EBCDIC check
// call their field functions directly, the record layer having no field of
// those kinds.
#include <pybind11/pybind11.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "bindings.h"
#include "python_errors.h"
#include "zuldt.h"
#include "zuldt_records.hpp"

namespace py = pybind11;

namespace zuldt::python {

namespace {

// Converts single fields between Python values and their packed, zoned, binary, hex or EBCDIC
// bytes. For numbers, the length gives the digit count, field_codec finds or builds a codec over a
// layout of one record with one value, and decode_field or encode_field runs it with decimal text
// as the form in between. The codecs are shared by all calls through one map, so the GIL must be
// held. Hex and EBCDIC go straight to their field functions, whose status doubles as the position
// of the first bad character. Refusals become Python exceptions that carry the offending input.
struct FieldCodec {
    zuldt::Layout layout;
    std::unique_ptr<zuldt::RecordCodec> codec;
};

using FieldKey = std::tuple<zuldt::FieldKind, std::uint32_t, std::uint16_t, bool>;

zuldt::Layout one_field_layout(zuldt::FieldKind kind, zuldt::SignMode sign, std::uint32_t length,
                               std::uint16_t digits, std::uint16_t scale) {
    zuldt::Item record;
    record.name = "FIELD";
    record.level = 1;
    record.length = length;
    record.children = {1};
    zuldt::Item value;
    value.name = "VALUE";
    value.level = 5;
    value.kind = kind;
    value.sign = sign;
    value.digits = digits;
    value.scale = static_cast<std::int16_t>(scale);
    value.length = length;
    value.parent = 0;
    zuldt::Column column;
    column.name = "value";
    column.path = "value";
    column.item = 1;
    zuldt::Layout layout;
    layout.items = {record, value};
    layout.columns = {column};
    layout.record_length = length;
    layout.min_record_length = length;
    return layout;
}

// Takes 64 bits so that the count is judged before it is narrowed. A packed field of 500 bytes has
// 999 digits and passes; one of 501 bytes has 1001 and raises ValueError.
std::uint16_t checked_digits(std::uint64_t digits) {
    // Beyond this the field would not be a number anyone could hold; the
    // bound also keeps the digit count inside Item::digits.
    constexpr std::uint64_t most_digits = 999;
    if (digits > most_digits) {
        throw py::value_error("a field of more than 999 digits is not supported");
    }
    return static_cast<std::uint16_t>(digits);
}

// Codecs for the fields Python code has asked for, by kind, length, scale
// and sign. The GIL guards the map.
const zuldt::RecordCodec& field_codec(zuldt::FieldKind kind, std::uint32_t length,
                                      std::uint16_t digits, std::uint16_t scale, bool is_signed) {
    static auto* codecs = new std::map<FieldKey, std::unique_ptr<FieldCodec>>();
    const FieldKey key{kind, length, scale, is_signed};
    auto found = codecs->find(key);
    if (found != codecs->end()) {
        return *found->second->codec;
    }
    // Fields are few in any program; a program that sweeps lengths does not
    // keep its codecs forever.
    constexpr std::size_t most_codecs = 512;
    if (codecs->size() >= most_codecs) {
        codecs->clear();
    }
    zuldt::SignMode sign = zuldt::SignMode::Unsigned;
    if (kind == zuldt::FieldKind::Binary) {
        sign = zuldt::SignMode::TwosComplement;
    } else if (is_signed) {
        sign = zuldt::SignMode::Trailing;
    }
    auto field = std::make_unique<FieldCodec>();
    field->layout = one_field_layout(kind, sign, length, digits, scale);
    field->codec = std::make_unique<zuldt::RecordCodec>(field->layout, zuldt::CodecOptions{});
    const zuldt::RecordCodec& codec = *field->codec;
    codecs->emplace(key, std::move(field));
    return codec;
}

std::string_view bytes_view(const py::bytes& data) {
    char* buffer = nullptr;
    Py_ssize_t size = 0;
    if (PyBytes_AsStringAndSize(data.ptr(), &buffer, &size) != 0) {
        throw py::error_already_set();
    }
    return std::string_view(buffer, static_cast<std::size_t>(size));
}

std::uint32_t field_length(std::size_t size) {
    // The field functions take a uint32_t length and hex text twice that.
    constexpr std::size_t longest = (std::size_t{1} << 30) - 1;
    if (size > longest) {
        throw py::value_error("a field of 2^30 bytes or more is not supported");
    }
    return static_cast<std::uint32_t>(size);
}

// Decodes `data` as the codec's one field and returns its text.
std::string decode_field(const zuldt::RecordCodec& codec, const py::bytes& data) {
    const std::string_view bytes = bytes_view(data);
    zuldt::DecodedRecord record;
    codec.decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 1, 0, record);
    if (!record.refusals.empty()) {
        const zuldt::Refusal& refusal = record.refusals.front();
        raise_field_error(codec.describe_cause(refusal), zuldt::status_name(refusal.status),
                          refusal.position, data);
    }
    return std::string(record.value(0));
}

py::bytes encode_field(const zuldt::RecordCodec& codec, const std::string& text,
                       const py::object& input) {
    const std::vector<std::optional<std::string_view>> values{std::string_view(text)};
    std::string out;
    std::vector<zuldt::Refusal> refusals;
    if (!codec.encode(values, 1, out, refusals)) {
        const zuldt::Refusal& refusal = refusals.front();
        raise_field_error(codec.describe_cause(refusal), zuldt::status_name(refusal.status),
                          refusal.position, input);
    }
    return py::bytes(out);
}

const py::object& decimal_class() {
    // Imported at first use and never released. A static object destroyed at exit would drop its
    // reference when the interpreter may already be gone.
    static auto* decimal = new py::object(py::module_::import("decimal").attr("Decimal"));
    return *decimal;
}

// The scale may equal the digits, which puts every digit after the point: with 5 digits, 5 passes
// and 6 raises ValueError.
std::uint16_t checked_scale(int scale, std::uint16_t digits) {
    if (scale < 0 || scale > digits) {
        throw py::value_error("scale " + std::to_string(scale) + " is outside 0 to " +
                              std::to_string(digits) + ", the field's digits");
    }
    return static_cast<std::uint16_t>(scale);
}

std::uint16_t packed_digits(std::uint32_t length) {
    // 20 bytes hold 38 digits, the most a number has, after a pad nibble.
    constexpr std::uint32_t widest = 20;
    return checked_digits(length == widest ? 38 : std::uint64_t{length} * 2 - 1);
}

const zuldt::RecordCodec& decimal_codec(zuldt::FieldKind kind, std::size_t size, int scale,
                                        bool is_signed) {
    const std::uint32_t length = field_length(size);
    if (length == 0) {
        throw py::value_error("a decimal field has at least 1 byte");
    }
    const std::uint16_t digits =
        kind == zuldt::FieldKind::Packed ? packed_digits(length) : checked_digits(length);
    return field_codec(kind, length, digits, checked_scale(scale, digits), is_signed);
}

// Decimal is built from the codec's text with no float in between, so the value stays exact.
py::object to_decimal(zuldt::FieldKind kind, const py::bytes& data, int scale, bool is_signed) {
    const zuldt::RecordCodec& codec =
        decimal_codec(kind, bytes_view(data).size(), scale, is_signed);
    return decimal_class()(decode_field(codec, data));
}

py::bytes from_decimal(zuldt::FieldKind kind, const std::string& text, std::int64_t length,
                       int scale, bool is_signed, const py::object& input) {
    if (length < 1) {
        throw py::value_error("a decimal field has at least 1 byte");
    }
    const zuldt::RecordCodec& codec =
        decimal_codec(kind, static_cast<std::uint64_t>(length), scale, is_signed);
    return encode_field(codec, text, input);
}

// Any length but 2 gets 9 digits, so pass only 2 or 4, as the callers here do.
const zuldt::RecordCodec& binary_codec(std::uint32_t length) {
    return field_codec(zuldt::FieldKind::Binary, length, length == 2 ? 4 : 9, 0, true);
}

void check_binary_length(const py::bytes& data, std::uint32_t length) {
    const std::size_t size = bytes_view(data).size();
    if (size == length) {
        return;
    }
    const zuldt::Status status =
        size < length ? zuldt::Status::ShortRecord : zuldt::Status::LongRecord;
    raise_field_error("a Bin" + std::to_string(length) + " field is " + std::to_string(length) +
                          " bytes, not " + std::to_string(size),
                      zuldt::status_name(status), 0, data);
}

py::object binary_to_int(const py::bytes& data, std::uint32_t length) {
    check_binary_length(data, length);
    const std::string text = decode_field(binary_codec(length), data);
    // PyLong_FromString returns a new reference, which the object takes over without counting it
    // again.
    return py::reinterpret_steal<py::object>(PyLong_FromString(text.c_str(), nullptr, 10));
}

// The integer travels as decimal text, so it is not narrowed to a C++ type before the codec judges
// it.
py::bytes int_to_binary(const py::int_& value, std::uint32_t length) {
    return encode_field(binary_codec(length), py::cast<std::string>(py::str(py::handle(value))),
                        value);
}

// At least `width` upper-case hex digits.
std::string hex_digits(std::uint32_t value, std::size_t width) {
    std::string digits;
    do {
        digits.insert(digits.begin(), "0123456789ABCDEF"[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    if (digits.size() < width) {
        digits.insert(0, width - digits.size(), '0');
    }
    return digits;
}

// Printable ASCII is shown in quotes, anything else by code point, so 0x0A reads U+000A.
std::string describe_character(char32_t character) {
    if (character >= 0x20 && character < 0x7F) {
        return std::string("'") + static_cast<char>(character) + "'";
    }
    return "U+" + hex_digits(static_cast<std::uint32_t>(character), 4);
}

// Hex text as the field function reads it: ASCII bytes, twice the field's
// length. Text with anything beyond ASCII is refused at that character, which
// the function would refuse as well.
std::string hex_source(const py::handle& text) {
    if (PyBytes_Check(text.ptr())) {
        return std::string(bytes_view(py::reinterpret_borrow<py::bytes>(text)));
    }
    if (!PyUnicode_Check(text.ptr())) {
        throw py::type_error("hex text is a str or bytes");
    }
    const Py_ssize_t count = PyUnicode_GetLength(text.ptr());
    for (Py_ssize_t i = 0; i < count; ++i) {
        const Py_UCS4 character = PyUnicode_ReadChar(text.ptr(), i);
        if (character > 0x7F) {
            const auto position = static_cast<std::uint32_t>(i + 1);
            raise_field_error("character " + std::to_string(position) + " (" +
                                  describe_character(character) + ") is not a hex digit",
                              "POSITION", position, py::reinterpret_borrow<py::object>(text));
        }
    }
    return py::cast<std::string>(text);
}

py::bytes hex_to_bytes(const py::object& text) {
    std::string source = hex_source(text);
    // Halves and rounds up: 3 digits need 2 bytes, and the source is then padded to 4 characters.
    const std::uint32_t length = field_length(source.size() / 2 + source.size() % 2);
    // An odd count of digits ends inside a byte: the function meets the NUL
    // in its place and refuses it there.
    source.resize(std::size_t{length} * 2, '\0');
    std::string target(length, '\0');
    unsigned char spare = 0;
    // Empty text has no target byte, so the function is given a spare one to point at.
    unsigned char* out = length == 0 ? &spare : reinterpret_cast<unsigned char*>(target.data());
    const DataTransformStatus status = zulDT_ASCIIToHex(out, source.c_str(), length);
    // A status other than DT_OK is the position, from 1, of the refused character. For "ABC" that
    // is the padding at 4, past the 3 given, so the message speaks of an odd number. A NUL inside
    // the given text is reported as a character instead.
    if (status != DT_OK) {
        const std::size_t given = py::len(text);
        std::string message =
            status > given
                ? "the hex text ends inside a byte: " + std::to_string(given) +
                      " digits, an odd number"
                : "character " + std::to_string(status) + " (" +
                      describe_character(static_cast<unsigned char>(source[status - 1])) +
                      ") is not a hex digit";
        raise_field_error(message, "POSITION", status, text);
    }
    return py::bytes(target);
}

py::str bytes_to_hex(const py::bytes& data) {
    const std::string_view bytes = bytes_view(data);
    const std::uint32_t length = field_length(bytes.size());
    std::string target(std::size_t{length} * 2, '\0');
    char spare = 0;
    const unsigned char spare_source = 0;
    // Empty data gets spare bytes on both sides, and the result is an empty str.
    const auto* source =
        length == 0 ? &spare_source : reinterpret_cast<const unsigned char*>(bytes.data());
    zulDT_HexToASCII(length == 0 ? &spare : target.data(), source, length);
    return py::str(target);
}

void check_ebcdic(const py::bytes& data) {
    const std::string_view bytes = bytes_view(data);
    const std::uint32_t length = field_length(bytes.size());
    if (length == 0) {
        return;
    }
    std::string copy(length, '\0');
    const DataTransformStatus status =
        zulDT_EBCDICToEBCDIC(reinterpret_cast<unsigned char*>(copy.data()),
                             reinterpret_cast<const unsigned char*>(bytes.data()), length);
    if (status != DT_OK) {
        const auto byte = static_cast<unsigned char>(bytes[status - 1]);
        raise_field_error("byte " + std::to_string(status) + " of " + std::to_string(length) +
                              " (X'" + hex_digits(byte, 2) + "') is a control code, below X'40'",
                          "POSITION", status, data);
    }
}

}  // namespace

void bind_field_conversions(py::module_& module) {
    using namespace pybind11::literals;
    module.def(
        "packed_to_decimal",
        [](const py::bytes& data, int scale, bool is_signed) {
            return to_decimal(zuldt::FieldKind::Packed, data, scale, is_signed);
        },
        "data"_a, "scale"_a, "signed"_a);
    module.def(
        "zoned_to_decimal",
        [](const py::bytes& data, int scale, bool is_signed) {
            return to_decimal(zuldt::FieldKind::Zoned, data, scale, is_signed);
        },
        "data"_a, "scale"_a, "signed"_a);
    // The two text functions take the number already written as text; input is the value the user
    // gave, for the exception to carry.
    module.def(
        "text_to_packed",
        [](const std::string& text, std::int64_t length, int scale, bool is_signed,
           const py::object& input) {
            return from_decimal(zuldt::FieldKind::Packed, text, length, scale, is_signed, input);
        },
        "text"_a, "length"_a, "scale"_a, "signed"_a, "input"_a);
    module.def(
        "text_to_zoned",
        [](const std::string& text, std::int64_t length, int scale, bool is_signed,
           const py::object& input) {
            return from_decimal(zuldt::FieldKind::Zoned, text, length, scale, is_signed, input);
        },
        "text"_a, "length"_a, "scale"_a, "signed"_a, "input"_a);
    // The binary functions fix their length by name, which keeps binary_codec to 2 and 4.
    module.def(
        "bin2_to_int", [](const py::bytes& data) { return binary_to_int(data, 2); }, "data"_a);
    module.def(
        "bin4_to_int", [](const py::bytes& data) { return binary_to_int(data, 4); }, "data"_a);
    module.def(
        "int_to_bin2", [](const py::int_& value) { return int_to_binary(value, 2); }, "value"_a);
    module.def(
        "int_to_bin4", [](const py::int_& value) { return int_to_binary(value, 4); }, "value"_a);
    module.def("hex_to_bytes", &hex_to_bytes, "text"_a);
    module.def("bytes_to_hex", &bytes_to_hex, "data"_a);
    module.def("check_ebcdic", &check_ebcdic, "data"_a);
}

}  // namespace zuldt::python
