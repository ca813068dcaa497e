// SPDX-License-Identifier: MIT
// Each UTF-16 function beside its narrow counterpart on the same field and
// beside the wide floor: what the contract makes a UTF-16 function pay on
// top of its counterpart (bench/floors.h). The UTF-16 sources are the narrow
// texts widened unit by unit (they are ASCII).
#include <benchmark/benchmark.h>

#include <zuldt.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "floors.h"
#include "inputs.h"
#include "loop.h"
#include "registry.h"

namespace zuldt_bench {

namespace {

using Pool = std::shared_ptr<const FieldPool>;

// Holds texts end to end, with text k starting at k * stride, counted in units rather than bytes.
// With the default stride of 0 every k gives the first text, which RegisterHex relies on: it fills
// only the units.
struct WideTexts {
    std::size_t stride = 0;
    std::vector<char16_t> units;
    const char16_t* At(std::size_t k) const { return units.data() + k * stride; }
};

// Copies the stride along with the units, so index k names the same text in the narrow and the
// UTF-16 pool and both sides of a pair convert the same number.
std::shared_ptr<const WideTexts> Widen(const TextPool& texts) {
    auto wide = std::make_shared<WideTexts>();
    wide->stride = texts.ourStride;
    wide->units.assign(texts.ours.begin(), texts.ours.end());
    return wide;
}

// The lambda copies the call and the group name because the benchmark runs after the registering
// function has returned, when references to its locals would dangle.
template <typename Call>
void RegisterOne(const std::string& group, const char* implementation, Call call) {
    benchmark::RegisterBenchmark(
        (group + "/" + implementation).c_str(),
        [call, group](benchmark::State& state) { RunOverPool(state, group, call); });
}

// Registers three benchmarks under one group, so that their names differ only in the last part and
// the report can set them side by side, as in wide/packed_to_text/8/narrow. All three calls take a
// pool index, even where they ignore it.
template <typename Narrow, typename Wide, typename Floor>
void RegisterPair(const char* function, std::size_t size, Narrow narrow, Wide wide, Floor floor) {
    const std::string group = GroupName("wide", function, size);
    RegisterOne(group, "narrow", narrow);
    RegisterOne(group, "wide", wide);
    RegisterOne(group, "floor", floor);
}

// Room for the longest output of any field here, narrow or UTF-16.
struct Output {
    // The longest output is the hex text of 65536 bytes, 131072 characters at one unit each, and
    // 64 units are spare. The buffer is made of char16_t so that it is aligned for UTF-16 output;
    // the narrow and byte views below alias its start, so each call overwrites what the last one
    // left.
    std::vector<char16_t> units = std::vector<char16_t>(2 * 65536 + 64);
    char* Text() { return reinterpret_cast<char*>(units.data()); }
    unsigned char* Bytes() { return reinterpret_cast<unsigned char*>(units.data()); }
};

// The floor of an output function whose narrow text has `count` characters.
auto OutputFloor(const std::shared_ptr<Output>& out, std::size_t count) {
    // The index is ignored because this floor reads no source: it gets only the target and the
    // count. The captured pointer keeps the buffer alive until the benchmarks have run.
    return [=](std::size_t) {
        return zulBenchFloor_WideOutput(out->units.data(), static_cast<std::uint32_t>(count));
    };
}

// The floor of an input function on terminated UTF-16 sources.
auto InputFloor(const std::shared_ptr<const WideTexts>& wide) {
    // Passes no length, so the source must end in a terminator. It takes text k from the same pool
    // as the UTF-16 function it is compared with.
    return [=](std::size_t k) { return zulBenchFloor_WideInput(wide->At(k)); };
}

// The floor of an input function that reads `units` units.
auto CountedInputFloor(const std::shared_ptr<const WideTexts>& wide, std::size_t units) {
    // For sources whose length is set by the field and not by a terminator; `units` must not
    // exceed what is stored from At(k) on.
    return [=](std::size_t k) {
        return zulBenchFloor_WideInputCounted(wide->At(k), static_cast<std::uint32_t>(units));
    };
}

// The narrow texts are made from the packed pool and the wide ones from those texts, so all three
// describe the same numbers at the same index.
void RegisterPacked(std::size_t bytes, const std::shared_ptr<Output>& out) {
    const auto n = static_cast<std::uint32_t>(bytes);
    const Pool pool = std::make_shared<FieldPool>(MakePackedPool(bytes));
    const auto texts = std::make_shared<TextPool>(MakePackedTextPool(*pool));
    const auto wide = Widen(*texts);
    // The floor counts 2 * bytes - 1 digits, a sign and a separator: 8 packed bytes hold 15 digits
    // and give 17 characters.
    RegisterPair(
        "packed_to_text", bytes,
        [=](std::size_t k) { return zulDT_PackedToASCII(out->Text(), pool->Ours(k), n, kScale); },
        [=](std::size_t k) {
            return zulDT_PackedToWide(out->units.data(), pool->Ours(k), n, kScale);
        },
        OutputFloor(out, 2 * bytes + 1));
    // Here n is the size of the packed target, not the length of the text, which ends at its
    // terminator; hence the floor for terminated input.
    RegisterPair(
        "text_to_packed", bytes,
        [=](std::size_t k) { return zulDT_ASCIIToPacked(out->Bytes(), texts->Ours(k), n, kScale); },
        [=](std::size_t k) { return zulDT_WideToPacked(out->Bytes(), wide->At(k), n, kScale); },
        InputFloor(wide));
}

// A zoned field has one digit per byte, so `digits` is also the field size passed as n.
void RegisterZoned(std::size_t digits, const std::shared_ptr<Output>& out) {
    const auto n = static_cast<std::uint32_t>(digits);
    const Pool pool = std::make_shared<FieldPool>(MakeZonedPool(digits));
    const auto texts = std::make_shared<TextPool>(MakeZonedTextPool(*pool));
    const auto wide = Widen(*texts);
    // A sign and a separator come on top of the digits: 17 digits give 19 characters.
    RegisterPair(
        "zoned_to_text", digits,
        [=](std::size_t k) { return zulDT_ZonedToASCII(out->Text(), pool->Ours(k), n, kScale); },
        [=](std::size_t k) {
            return zulDT_ZonedToWide(out->units.data(), pool->Ours(k), n, kScale);
        },
        OutputFloor(out, digits + 2));
    RegisterPair(
        "text_to_zoned", digits,
        [=](std::size_t k) { return zulDT_ASCIIToZoned(out->Bytes(), texts->Ours(k), n, kScale); },
        [=](std::size_t k) { return zulDT_WideToZoned(out->Bytes(), wide->At(k), n, kScale); },
        InputFloor(wide));
}

// The text widths are fixed by the type: a sign and 5 digits for Bin2 (up to 32768), a sign and 10
// digits for Bin4 (up to 2147483648). The functions therefore take no length or scale.
void RegisterBinary(const std::shared_ptr<Output>& out) {
    const Pool bin2 = std::make_shared<FieldPool>(MakeBinaryPool(2));
    const Pool bin4 = std::make_shared<FieldPool>(MakeBinaryPool(4));
    const auto text2 = std::make_shared<TextPool>(MakeBinaryTextPool(*bin2));
    const auto text4 = std::make_shared<TextPool>(MakeBinaryTextPool(*bin4));
    const auto wide2 = Widen(*text2);
    const auto wide4 = Widen(*text4);
    RegisterPair(
        "bin2_to_text", 2,
        [=](std::size_t k) { return zulDT_Bin2ToASCII6(out->Text(), bin2->Ours(k)); },
        [=](std::size_t k) { return zulDT_Bin2ToWide6(out->units.data(), bin2->Ours(k)); },
        OutputFloor(out, 6));
    RegisterPair(
        "bin4_to_text", 4,
        [=](std::size_t k) { return zulDT_Bin4ToASCII11(out->Text(), bin4->Ours(k)); },
        [=](std::size_t k) { return zulDT_Bin4ToWide11(out->units.data(), bin4->Ours(k)); },
        OutputFloor(out, 11));
    // The width of the field bounds this input, so the floor is given 6 units, and 11 for Bin4
    // below.
    RegisterPair(
        "text_to_bin2", 2,
        [=](std::size_t k) { return zulDT_ASCII6ToBin2(out->Bytes(), text2->Ours(k)); },
        [=](std::size_t k) { return zulDT_Wide6ToBin2(out->Bytes(), wide2->At(k)); },
        CountedInputFloor(wide2, 6));
    RegisterPair(
        "text_to_bin4", 4,
        [=](std::size_t k) { return zulDT_ASCII11ToBin4(out->Bytes(), text4->Ours(k)); },
        [=](std::size_t k) { return zulDT_Wide11ToBin4(out->Bytes(), wide4->At(k)); },
        CountedInputFloor(wide4, 11));
}

// Uses one source for every iteration in place of a pool, so the lambdas ignore the index. The
// stride of `wide` stays 0, which makes At(k) in the floor return that same text for any k.
void RegisterHex(std::size_t bytes, const std::shared_ptr<Output>& out) {
    const auto n = static_cast<std::uint32_t>(bytes);
    const auto source = std::make_shared<std::vector<unsigned char>>(MakeEbcdicBytes(bytes));
    const auto text = std::make_shared<std::vector<char>>(MakeHexText(2 * bytes));
    auto wide = std::make_shared<WideTexts>();
    wide->units.assign(text->begin(), text->end());
    RegisterPair(
        "hex_to_text", bytes,
        [=](std::size_t) { return zulDT_HexToASCII(out->Text(), source->data(), n); },
        [=](std::size_t) { return zulDT_HexToWide(out->units.data(), source->data(), n); },
        OutputFloor(out, 2 * bytes));
    // The size in the name is the text's length, while n stays the number of bytes written: for 16
    // bytes the name says 32 and n is 16.
    RegisterPair(
        "text_to_hex", 2 * bytes,
        [=](std::size_t) { return zulDT_ASCIIToHex(out->Bytes(), text->data(), n); },
        [=](std::size_t) { return zulDT_WideToHex(out->Bytes(), wide->units.data(), n); },
        CountedInputFloor(wide, 2 * bytes));
}

}  // namespace

// One buffer serves every group. It outlives this function because the registered lambdas share
// its ownership.
void RegisterWideBenchmarks() {
    const auto out = std::make_shared<Output>();
    RegisterBinary(out);
    // These sizes hold 5, 15 and 31 digits.
    for (const std::size_t bytes : {std::size_t{3}, std::size_t{8}, std::size_t{16}}) {
        RegisterPacked(bytes, out);
    }
    for (const std::size_t digits : {std::size_t{5}, std::size_t{17}, std::size_t{31}}) {
        RegisterZoned(digits, out);
    }
    // The largest size here sets the size of Output, which must grow with it: each byte needs two
    // units.
    for (const std::size_t bytes :
         {std::size_t{16}, std::size_t{256}, std::size_t{4096}, std::size_t{65536}}) {
        RegisterHex(bytes, out);
    }
}

}  // namespace zuldt_bench
