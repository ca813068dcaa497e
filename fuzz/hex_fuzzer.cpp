// SPDX-License-Identifier: MIT
// Hex text both ways and the EBCDIC check, each against its one-pass rule,
// and bytes to hex text and back.
#include <zuldt.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ebcdic/ebcdic_check.h"
#include "ebcdic/ebcdic_check_reference.h"
#include "fast_path_check.h"
#include "fuzz_support.h"
#include "hex/hex_to_text.h"
#include "hex/text_to_hex.h"

namespace {

using namespace zuldt_fuzz;

// Twice this is the most data kept from an input: 400 characters that pair up into 200 bytes for
// CheckTextToBytes, while the other checks may take all 400 as bytes.
constexpr std::size_t kMaxLength = 200;

// The nibble of a hex character, or -1. The process runs in the C locale,
// whose toupper changes only a to z.
int NibbleOf(unsigned char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Writes the high nibble first, so 0xC1 becomes "C1". It is kept apart from the library's writer
// because it supplies the text that writer is compared with.
std::string UpperHex(const std::vector<unsigned char>& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const unsigned char byte : bytes) {
        text += kDigits[byte >> 4U];
        text += kDigits[byte & 0x0FU];
    }
    return text;
}

// The length passed to both calls counts bytes, not characters. The target has room for the digits
// alone, so a NUL written after them would change a sentinel whenever the fill is not 0.
void CheckBytesToText(const std::vector<unsigned char>& bytes, unsigned char fill) {
    const auto length = static_cast<std::uint32_t>(bytes.size());
    const ExactSource source(bytes);
    WatchedTarget text(2 * bytes.size(), fill);
    Require(zulDT_HexToASCII(text.chars(), source.bytes(), length) == DT_OK,
            "HexToASCII returns DT_OK");
    const std::string expected = UpperHex(bytes);
    text.RequireContents("HexToASCII",
                         std::vector<unsigned char>(expected.begin(), expected.end()));

    const ExactSource written(expected);
    WatchedTarget back(bytes.size(), fill);
    Require(zulDT_ASCIIToHex(back.bytes(), written.chars(), length) == DT_OK,
            "hex text that we wrote reads back", expected);
    back.RequireContents("ASCIIToHex of HexToASCII", bytes);
}

// Any 2 x length characters: the assembled bytes up to the first bad one,
// a pair cut short keeping its high nibble.
void CheckTextToBytes(const std::vector<unsigned char>& text, unsigned char fill) {
    // An odd last character has no partner and is left out: 5 characters give length 2, and the
    // loop below looks at the first 4.
    const std::size_t length = text.size() / 2;
    const ExactSource source(text);
    WatchedTarget target(length, fill);
    const DataTransformStatus status =
        zulDT_ASCIIToHex(target.bytes(), source.chars(), static_cast<std::uint32_t>(length));

    // Starting from the fill makes the comparison also require that bytes after the first bad
    // character are left untouched.
    std::vector<unsigned char> expected(length, fill);
    DataTransformStatus expectedStatus = DT_OK;
    for (std::size_t i = 0; i < 2 * length; ++i) {
        const int nibble = NibbleOf(text[i]);
        if (nibble < 0) {
            // The status is the position counted from 1. For "C14G" the bad character has index 3,
            // so the status is 4 and the target holds C1 40.
            expectedStatus = static_cast<DataTransformStatus>(i + 1);
            break;
        }
        if (i % 2 == 0) {
            // Assigning replaces the fill and clears the low nibble, so that the next character
            // can simply be combined into it.
            expected[i / 2] = static_cast<unsigned char>(nibble << 4);
        } else {
            expected[i / 2] = static_cast<unsigned char>(expected[i / 2] | nibble);
        }
    }
    Require(status == expectedStatus, "ASCIIToHex returns the first bad character, or DT_OK",
            Hex(text) + " gave " + std::to_string(status));
    target.RequireContents("ASCIIToHex", expected);
    // DT_OK means that no character was bad, so NibbleOf below never gives -1 as an index. The
    // expected text is built from the nibbles, not copied, because "c1" comes back as "C1".
    if (status == DT_OK) {
        // And back, in upper case.
        const ExactSource assembled(expected);
        WatchedTarget back(2 * length, fill);
        Require(zulDT_HexToASCII(back.chars(), assembled.bytes(),
                                 static_cast<std::uint32_t>(length)) == DT_OK,
                "HexToASCII returns DT_OK");
        std::string upper;
        for (std::size_t i = 0; i < 2 * length; ++i) {
            upper += "0123456789ABCDEF"[NibbleOf(text[i])];
        }
        back.RequireContents("HexToASCII of ASCIIToHex",
                             std::vector<unsigned char>(upper.begin(), upper.end()));
    }
}

// Bytes are copied up to the first one below 0x40, whose position from 1 is the status; 0x40
// itself passes. C1 C2 05 C3 gives status 3 and a target of C1 C2 followed by two bytes of fill.
void CheckEbcdic(const std::vector<unsigned char>& field, unsigned char fill) {
    const ExactSource source(field);
    WatchedTarget target(field.size(), fill);
    const DataTransformStatus status = zulDT_EBCDICToEBCDIC(
        target.bytes(), source.bytes(), static_cast<std::uint32_t>(field.size()));
    std::vector<unsigned char> expected(field.size(), fill);
    DataTransformStatus expectedStatus = DT_OK;
    for (std::size_t k = 0; k < field.size(); ++k) {
        if (field[k] < 0x40) {
            expectedStatus = static_cast<DataTransformStatus>(k + 1);
            break;
        }
        expected[k] = field[k];
    }
    Require(status == expectedStatus, "EBCDICToEBCDIC returns the first control byte, or DT_OK",
            Hex(field) + " gave " + std::to_string(status));
    target.RequireContents("EBCDICToEBCDIC", expected);
}

// All three pairs of paths run on the same bytes, whichever check the mode chose, so each also
// meets data shaped for another.
void CheckFastPaths(const std::vector<unsigned char>& bytes, unsigned char fill) {
    const ExactSource source(bytes);
    const auto length = static_cast<std::uint32_t>(bytes.size());
    RequireFastPathMatchesReference(
        "WriteHexText", 2 * bytes.size(), fill, [&](unsigned char* target, bool fast) {
            char* text = reinterpret_cast<char*>(target);
            if (fast) {
                return zuldt::WriteHexText(text, source.bytes(), length);
            }
            zuldt::WriteHexPairs(text, source.bytes(), length);
            // The reference writer's call supplies no status here, so DT_OK stands in for it. The
            // type is spelled out because both returns of the lambda must have the same one.
            return DataTransformStatus{DT_OK};
        });
    // Here the length counts pairs, so the bytes are halved and an odd last one is ignored.
    RequireFastPathMatchesReference(
        "ReadHexText", bytes.size() / 2, fill, [&](unsigned char* target, bool fast) {
            return fast ? zuldt::ReadHexText(target, source.chars(), length / 2)
                        : zuldt::ReadHexPairs(target, source.chars(), length / 2);
        });
    RequireFastPathMatchesReference(
        "CheckAndCopyEbcdic", bytes.size(), fill, [&](unsigned char* target, bool fast) {
            return fast ? zuldt::CheckAndCopyEbcdic(target, source.bytes(), length)
                        : zuldt::CheckAndCopyEbcdicReference(target, source.bytes(), length);
        });
}

// A null pointer must be reported even with length 0. The array is the source of the first call
// and the target of the second, so its unchanged bytes show that the second wrote nothing.
void CheckNullPointers() {
    unsigned char bytes[2] = {0xC1, 0xC2};
    Require(zulDT_HexToASCII(nullptr, bytes, 0) == DT_ERR_NULL_POINTER &&
                zulDT_ASCIIToHex(bytes, nullptr, 1) == DT_ERR_NULL_POINTER &&
                zulDT_EBCDICToEBCDIC(nullptr, nullptr, 0) == DT_ERR_NULL_POINTER,
            "a null pointer gives DT_ERR_NULL_POINTER");
    Require(bytes[0] == 0xC1 && bytes[1] == 0xC2, "a null pointer writes nothing");
}

}  // namespace

// libFuzzer calls this once before the first input, so the load steps precede every call into the
// library. The null pointer checks depend on no input and need to run only once.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    LoadModule();
    CheckNullPointers();
    return 0;
}

// The first byte is the mode, the second the fill and the rest the data. An empty input gives mode
// 0, fill 0 and no data, and still makes the calls with length 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    const std::uint8_t mode = input.Byte();
    const unsigned char fill = input.Byte();
    std::vector<unsigned char> rest = input.Rest();
    if (rest.size() > 2 * kMaxLength) {
        rest.resize(2 * kMaxLength);
    }
    switch (mode % 3U) {
        case 0:
            CheckBytesToText(rest, fill);
            break;
        case 1:
            if ((mode & 0x10U) != 0) {
                // Mostly hex characters, so that the pass goes far.
                for (unsigned char& c : rest) {
                    // The string has 22 characters, so the remainder never reaches its NUL: byte
                    // 23 becomes "1".
                    c = static_cast<unsigned char>("0123456789ABCDEFabcdef"[c % 22U]);
                }
                if (!rest.empty() && (mode & 0x20U) != 0) {
                    // Plants the mode byte in the middle, which may or may not be a hex character.
                    // Mode 0x70 puts a "p" at index 4 of 8 characters, so the expected status is
                    // 5; mode 0x31 puts a "1" there and the pass goes on.
                    rest[rest.size() / 2] = static_cast<unsigned char>(mode);
                }
            }
            CheckTextToBytes(rest, fill);
            break;
        default:
            CheckEbcdic(rest, fill);
            break;
    }
    // Runs after the switch, so in mode 1 the fast hex reader also gets the rewritten text with
    // its long runs of hex characters.
    CheckFastPaths(rest, fill);
    return 0;
}
