// Each UTF-16 function beside its narrow counterpart on the same field. The
// UTF-16 sources are the narrow texts widened unit by unit (they are ASCII).
#include <benchmark/benchmark.h>

#include <zuldt.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "inputs.h"
#include "loop.h"
#include "registry.h"

namespace zuldt_bench {

namespace {

using Pool = std::shared_ptr<const FieldPool>;

struct WideTexts {
    std::size_t stride = 0;
    std::vector<char16_t> units;
    const char16_t* At(std::size_t k) const { return units.data() + k * stride; }
};

std::shared_ptr<const WideTexts> Widen(const TextPool& texts) {
    auto wide = std::make_shared<WideTexts>();
    wide->stride = texts.ourStride;
    wide->units.assign(texts.ours.begin(), texts.ours.end());
    return wide;
}

template <typename Narrow, typename Wide>
void RegisterPair(const char* function, std::size_t size, Narrow narrow, Wide wide) {
    const std::string prefix = std::string("wide/") + function + "/" + std::to_string(size) + "/";
    benchmark::RegisterBenchmark((prefix + "narrow").c_str(),
                                 [narrow](benchmark::State& state) { RunOverPool(state, narrow); });
    benchmark::RegisterBenchmark((prefix + "wide").c_str(),
                                 [wide](benchmark::State& state) { RunOverPool(state, wide); });
}

// Room for the longest output of any field here, narrow or UTF-16.
struct Output {
    std::vector<char16_t> units = std::vector<char16_t>(2 * 65536 + 64);
    char* Text() { return reinterpret_cast<char*>(units.data()); }
    unsigned char* Bytes() { return reinterpret_cast<unsigned char*>(units.data()); }
};

void RegisterPacked(std::size_t bytes, const std::shared_ptr<Output>& out) {
    const auto n = static_cast<std::uint32_t>(bytes);
    const Pool pool = std::make_shared<FieldPool>(MakePackedPool(bytes));
    const auto texts = std::make_shared<TextPool>(MakePackedTextPool(*pool));
    const auto wide = Widen(*texts);
    RegisterPair(
        "packed_to_text", bytes,
        [=](std::size_t k) { return zulDT_PackedToASCII(out->Text(), pool->Ours(k), n, kScale); },
        [=](std::size_t k) {
            return zulDT_PackedToWide(out->units.data(), pool->Ours(k), n, kScale);
        });
    RegisterPair(
        "text_to_packed", bytes,
        [=](std::size_t k) { return zulDT_ASCIIToPacked(out->Bytes(), texts->Ours(k), n, kScale); },
        [=](std::size_t k) { return zulDT_WideToPacked(out->Bytes(), wide->At(k), n, kScale); });
}

void RegisterZoned(std::size_t digits, const std::shared_ptr<Output>& out) {
    const auto n = static_cast<std::uint32_t>(digits);
    const Pool pool = std::make_shared<FieldPool>(MakeZonedPool(digits));
    const auto texts = std::make_shared<TextPool>(MakeZonedTextPool(*pool));
    const auto wide = Widen(*texts);
    RegisterPair(
        "zoned_to_text", digits,
        [=](std::size_t k) { return zulDT_ZonedToASCII(out->Text(), pool->Ours(k), n, kScale); },
        [=](std::size_t k) {
            return zulDT_ZonedToWide(out->units.data(), pool->Ours(k), n, kScale);
        });
    RegisterPair(
        "text_to_zoned", digits,
        [=](std::size_t k) { return zulDT_ASCIIToZoned(out->Bytes(), texts->Ours(k), n, kScale); },
        [=](std::size_t k) { return zulDT_WideToZoned(out->Bytes(), wide->At(k), n, kScale); });
}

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
        [=](std::size_t k) { return zulDT_Bin2ToWide6(out->units.data(), bin2->Ours(k)); });
    RegisterPair(
        "bin4_to_text", 4,
        [=](std::size_t k) { return zulDT_Bin4ToASCII11(out->Text(), bin4->Ours(k)); },
        [=](std::size_t k) { return zulDT_Bin4ToWide11(out->units.data(), bin4->Ours(k)); });
    RegisterPair(
        "text_to_bin2", 2,
        [=](std::size_t k) { return zulDT_ASCII6ToBin2(out->Bytes(), text2->Ours(k)); },
        [=](std::size_t k) { return zulDT_Wide6ToBin2(out->Bytes(), wide2->At(k)); });
    RegisterPair(
        "text_to_bin4", 4,
        [=](std::size_t k) { return zulDT_ASCII11ToBin4(out->Bytes(), text4->Ours(k)); },
        [=](std::size_t k) { return zulDT_Wide11ToBin4(out->Bytes(), wide4->At(k)); });
}

void RegisterHex(std::size_t bytes, const std::shared_ptr<Output>& out) {
    const auto n = static_cast<std::uint32_t>(bytes);
    const auto source = std::make_shared<std::vector<unsigned char>>(MakeEbcdicBytes(bytes));
    const auto text = std::make_shared<std::vector<char>>(MakeHexText(2 * bytes));
    const auto wide = std::make_shared<std::vector<char16_t>>(text->begin(), text->end());
    RegisterPair(
        "hex_to_text", bytes,
        [=](std::size_t) { return zulDT_HexToASCII(out->Text(), source->data(), n); },
        [=](std::size_t) { return zulDT_HexToWide(out->units.data(), source->data(), n); });
    RegisterPair(
        "text_to_hex", 2 * bytes,
        [=](std::size_t) { return zulDT_ASCIIToHex(out->Bytes(), text->data(), n); },
        [=](std::size_t) { return zulDT_WideToHex(out->Bytes(), wide->data(), n); });
}

}  // namespace

void RegisterWideBenchmarks() {
    const auto out = std::make_shared<Output>();
    RegisterBinary(out);
    for (const std::size_t bytes : {std::size_t{3}, std::size_t{8}, std::size_t{16}}) {
        RegisterPacked(bytes, out);
    }
    for (const std::size_t digits : {std::size_t{5}, std::size_t{17}, std::size_t{31}}) {
        RegisterZoned(digits, out);
    }
    for (const std::size_t bytes :
         {std::size_t{16}, std::size_t{256}, std::size_t{4096}, std::size_t{65536}}) {
        RegisterHex(bytes, out);
    }
}

}  // namespace zuldt_bench
