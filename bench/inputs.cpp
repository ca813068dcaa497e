// SPDX-License-Identifier: MIT
#include "inputs.h"

#include <zuldt.h>

#include <cstring>
#include <random>
#include <stdexcept>

#include "cob_peer.h"

namespace zuldt_bench {

namespace {

// Fills the benchmark pools from one seeded generator that the random builders share, so the
// values a pool gets depend on which builders ran before it. The numeric pools come first and hold
// each value in our form and in the peer's. The text pools are then derived from them by running
// our reader and the peer's move over the same fields, and a refused field or a differing sign
// throws. The generator has no lock, so two builders must not run at once.
std::mt19937_64& Random() {
    static std::mt19937_64 engine(20240611);
    return engine;
}

unsigned RandomDigit() { return static_cast<unsigned>(Random()() % 10U); }
bool RandomNegative() { return (Random()() & 1U) != 0; }

void Require(bool condition, const char* what) {
    if (!condition) {
        throw std::runtime_error(what);
    }
}

}  // namespace

// `bytes` must be at least 1, since the sign byte is written whatever the size.
FieldPool MakePackedPool(std::size_t bytes) {
    FieldPool pool;
    pool.bytes = bytes;
    pool.ours.resize(kPoolSize * bytes);
    for (std::size_t k = 0; k < kPoolSize; ++k) {
        unsigned char* field = pool.ours.data() + k * bytes;
        for (std::size_t b = 0; b + 1 < bytes; ++b) {
            field[b] = static_cast<unsigned char>(RandomDigit() << 4U | RandomDigit());
        }
        // The last byte holds one digit and the sign, so n bytes carry 2n - 1 digits: 12 3D is
        // -123.
        field[bytes - 1] =
            static_cast<unsigned char>(RandomDigit() << 4U | (RandomNegative() ? 0x0DU : 0x0CU));
    }
    pool.peer = pool.ours;
    return pool;
}

FieldPool MakeZonedPool(std::size_t digits) {
    FieldPool pool;
    pool.bytes = digits;
    pool.ours.resize(kPoolSize * digits);
    pool.peer.resize(kPoolSize * digits);
    for (std::size_t k = 0; k < kPoolSize; ++k) {
        unsigned char* ours = pool.ours.data() + k * digits;
        unsigned char* peer = pool.peer.data() + k * digits;
        for (std::size_t b = 0; b < digits; ++b) {
            const unsigned digit = RandomDigit();
            ours[b] = static_cast<unsigned char>(0xF0U | digit);
            peer[b] = static_cast<unsigned char>(0x30U | digit);
        }
        // The sign replaces the zone of the last digit: a final 5 turns from F5 to D5 in ours and
        // from 35 to 75 in the peer's. The mask must clear the old zone first, because F0 OR D0
        // would stay F0.
        if (RandomNegative()) {
            ours[digits - 1] = static_cast<unsigned char>(0xD0U | (ours[digits - 1] & 0x0FU));
            peer[digits - 1] = static_cast<unsigned char>(0x70U | (peer[digits - 1] & 0x0FU));
        }
    }
    return pool;
}

FieldPool MakeBinaryPool(std::size_t bytes) {
    FieldPool pool;
    pool.bytes = bytes;
    pool.ours.resize(kPoolSize * bytes);
    // Every bit pattern is a valid integer, so the values span the whole signed range, the lowest
    // one included.
    for (auto& byte : pool.ours) {
        byte = static_cast<unsigned char>(Random()());
    }
    pool.peer = pool.ours;
    return pool;
}

namespace {

// Each text is written once by our reader and once by the peer, and must
// say the same number.
template <typename OurReader>
TextPool MakeTextPool(const FieldPool& fields, std::size_t ourCharacters, CobField source,
                      std::size_t digits, int scale, OurReader&& read) {
    TextPool pool;
    pool.ourStride = ourCharacters + 1;
    pool.peerBytes = digits + 1;
    // The zero fill supplies the NUL after each text; the reader itself may write up to
    // `ourCharacters` characters.
    pool.ours.assign(kPoolSize * pool.ourStride, '\0');
    pool.peer.assign(kPoolSize * pool.peerBytes, 0);
    for (std::size_t k = 0; k < kPoolSize; ++k) {
        char* ours = pool.ours.data() + k * pool.ourStride;
        Require(read(ours, fields.Ours(k)) == DT_OK, "our reader refused a pool field");
        unsigned char* peer = pool.peer.data() + k * pool.peerBytes;
        CobField text = CobField::SignedText(peer, digits, scale);
        // `source` is a by-value descriptor that is pointed at each field in turn; the cast is
        // there for `Point`, and the move only reads the field.
        source.Point(const_cast<unsigned char*>(fields.Peer(k)));
        cob_move(source.get(), text.get());
        Require((peer[0] == '-') == (ours[0] == '-'), "the peer's sign differs from ours");
    }
    return pool;
}

}  // namespace

TextPool MakePackedTextPool(const FieldPool& packed) {
    const std::size_t bytes = packed.bytes;
    const std::size_t digits = 2 * bytes - 1;
    // Three bytes hold 5 digits and need 7 characters: the sign, the digits and the separator.
    return MakeTextPool(packed, 2 * bytes + 1, CobField::Packed(nullptr, bytes, kScale), digits,
                        kScale, [&](char* target, const unsigned char* source) {
                            return zulDT_PackedToASCII(target, source,
                                                       static_cast<std::uint32_t>(bytes), kScale);
                        });
}

TextPool MakeZonedTextPool(const FieldPool& zoned) {
    const std::size_t digits = zoned.bytes;
    return MakeTextPool(zoned, digits + 2, CobField::Zoned(nullptr, digits, kScale), digits, kScale,
                        [&](char* target, const unsigned char* source) {
                            return zulDT_ZonedToASCII(target, source,
                                                      static_cast<std::uint32_t>(digits), kScale);
                        });
}

TextPool MakeBinaryTextPool(const FieldPool& binary) {
    // A size other than 2 is taken as 4. The digits fit the widest values, 32768 and 2147483648,
    // and scale 0 leaves no room for a separator.
    const bool bin2 = binary.bytes == 2;
    const std::size_t digits = bin2 ? 5 : 10;
    return MakeTextPool(binary, digits + 1, CobField::Binary(nullptr, binary.bytes, digits), digits,
                        0, [&](char* target, const unsigned char* source) {
                            return bin2 ? zulDT_Bin2ToASCII6(target, source)
                                        : zulDT_Bin4ToASCII11(target, source);
                        });
}

std::vector<unsigned char> MakeEbcdicBytes(std::size_t bytes) {
    std::vector<unsigned char> data(bytes);
    for (auto& byte : data) {
        // The remainder is at most BF, so the sum ends at FF and cannot wrap.
        byte = static_cast<unsigned char>(0x40U + Random()() % 0xC0U);
    }
    return data;
}

std::vector<char> MakeHexText(std::size_t characters) {
    static constexpr char kDigits[] = "0123456789ABCDEFabcdef";
    std::vector<char> text(characters);
    for (auto& character : text) {
        // 22 leaves out the array's NUL.
        character = kDigits[Random()() % 22U];
    }
    return text;
}

char LibrarySeparator() {
    // +12.3 in packed form fills exactly five characters, the sign first, so the separator stands
    // at index 3.
    const unsigned char field[2] = {0x12, 0x3C};
    char text[5];
    Require(zulDT_PackedToASCII(text, field, 2, 1) == DT_OK, "no separator");
    return text[3];
}

}  // namespace zuldt_bench
