// SPDX-License-Identifier: MIT
#include "fields/text_field.h"

#include <zuldt.h>

#include <cstring>

#include "fields/utf8_reader.h"

namespace zuldt {
namespace records {
namespace {

// Writes the characters of `count` checked bytes; the position of an
// unmappable one, or 0. Single ASCII bytes take one table lookup; any other
// character is copied as 4 bytes, of which the next overwrites what is not
// its own: the room is 4 a byte.
std::uint32_t append_mapped(const CodePage& page, const unsigned char* bytes, std::size_t count,
                            char*& out) {
    // A local cursor: through `out` itself every store would reload it.
    char* write = out;
    for (std::size_t i = 0; i < count; ++i) {
        const char ascii = page.to_ascii[bytes[i]];
        if (ascii != '\0') {
            *write++ = ascii;
            continue;
        }
        const Utf8Character& c = page.to_utf8[bytes[i]];
        if (c.size == 0) {
            out = write;
            return static_cast<std::uint32_t>(i + 1);
        }
        std::memcpy(write, c.bytes, sizeof c.bytes);
        write += c.size;
    }
    out = write;
    return 0;
}

// Fields are often mostly blanks: eight at a time, then one by one.
std::uint32_t without_trailing_blanks(const unsigned char* bytes, std::uint32_t length,
                                      unsigned char blank) {
    const std::uint64_t blanks = 0x0101010101010101ULL * blank;
    while (length >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + length - 8, sizeof word);
        if (word != blanks) {
            break;
        }
        length -= 8;
    }
    while (length != 0 && bytes[length - 1] == blank) {
        --length;
    }
    return length;
}

}  // namespace

FieldFault decode_text(const FieldPlan& field, const CodePage& page, bool keep_trailing_blanks,
                       const unsigned char* bytes, char*& out) {
    // In a right-justified field blanks at the end are the value's own.
    const std::uint32_t length = keep_trailing_blanks || field.justified
                                     ? field.length
                                     : without_trailing_blanks(bytes, field.length, page.blank);
    if (page.ascii) {
        if (const std::uint32_t p = append_mapped(page, bytes, length, out)) {
            return fault(Status::Unmappable, FaultReason::UnmappableByte, p);
        }
        return {};
    }
    // The library checks a chunk at a time into a buffer of our own.
    constexpr std::uint32_t kChunk = 256;
    unsigned char checked[kChunk];
    for (std::uint32_t done = 0; done < length;) {
        const std::uint32_t count = length - done < kChunk ? length - done : kChunk;
        const std::uint32_t status = zulDT_EBCDICToEBCDIC(checked, bytes + done, count);
        if (status != DT_OK) {
            return fault(Status::Position, FaultReason::ControlByte, done + status, status);
        }
        // The library copied the bytes as they are: mapped from the field
        // itself, the table lookups need not wait for its stores.
        if (const std::uint32_t p = append_mapped(page, bytes + done, count, out)) {
            return fault(Status::Unmappable, FaultReason::UnmappableByte, done + p);
        }
        done += count;
    }
    return {};
}

FieldFault encode_text(const FieldPlan& field, const CodePage& page, std::string_view value,
                       unsigned char* bytes) {
    Utf8Reader reader(value);
    std::uint32_t written = 0;
    char32_t c = 0;
    while (!reader.done()) {
        const std::uint32_t position = written + 1;
        if (!reader.next(c)) {
            return fault(Status::Unmappable, FaultReason::InvalidUtf8, position);
        }
        if (written == field.length) {
            return fault(Status::TextTooLong, FaultReason::TextTooLong, position);
        }
        const int byte = byte_for(page, c);
        if (byte < 0) {
            return fault(Status::Unmappable, FaultReason::UnmappableCharacter, position);
        }
        bytes[written++] = static_cast<unsigned char>(byte);
    }
    const std::uint32_t padding = field.length - written;
    if (field.justified && padding != 0) {
        // One byte a character: the value moves right by its padding.
        std::memmove(bytes + padding, bytes, written);
        std::memset(bytes, page.blank, padding);
        return {};
    }
    std::memset(bytes + written, page.blank, padding);
    return {};
}

}  // namespace records
}  // namespace zuldt
