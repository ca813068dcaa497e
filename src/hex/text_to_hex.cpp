#include <cstdint>

#include <zuldt.h>

#include "frame/call_frame.h"

namespace {

constexpr int kNotHex = -1;

// 0-9, A-F and a-f; every other byte, blank and NUL included, is refused.
// Upper-casing with toupper and then testing for 0-9 and A-F gives exactly
// this set in every locale whose first 128 bytes are ASCII, without touching
// the locale on every character.
constexpr int HexValue(unsigned char character) noexcept {
    if (character >= '0' && character <= '9') {
        return character - '0';
    }
    if (character >= 'A' && character <= 'F') {
        return character - 'A' + 10;
    }
    if (character >= 'a' && character <= 'f') {
        return character - 'a' + 10;
    }
    return kNotHex;
}

// One pass that writes as it goes: a refusal leaves the bytes assembled
// before it, and a pair cut short after its first character leaves that
// nibble high with a low nibble of 0. The position is counted as
// 2 x (pairs done) + 1 or + 2 in 32 bits; it stays below 2^32 because
// `length` stays below 2^31.
DataTransformStatus ReadHexText(unsigned char* target, const char* source,
                                std::uint32_t length) noexcept {
    const auto* text = reinterpret_cast<const unsigned char*>(source);
    for (std::uint32_t k = 0; k < length; ++k) {
        const int high = HexValue(text[0]);
        if (high == kNotHex) {
            return 2U * k + 1U;
        }
        target[k] = static_cast<unsigned char>(high << 4);
        const int low = HexValue(text[1]);
        if (low == kNotHex) {
            return 2U * k + 2U;
        }
        target[k] = static_cast<unsigned char>(target[k] | low);
        text += 2;
    }
    return DT_OK;
}

}  // namespace

extern "C" ZULDT_API DataTransformStatus zulDT_ASCIIToHex(unsigned char* target, const char* source,
                                                          std::uint32_t length) {
    return zuldt::RunCallFrame(zuldt::FunctionTraceId::ASCIIToHex, target, source,
                               [&] { return ReadHexText(target, source, length); });
}
