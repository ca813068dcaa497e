// SPDX-License-Identifier: MIT
// Calls per second from one thread and from one thread per core, each on a
// target of its own, with tracing off: readers, writers with and without a
// scratch, UTF-16 output and input, and a bulk function. The report compares
// the second with N times the first, beside the same share of a loop on
// registers alone, which is what the machine itself delivers.
#include <benchmark/benchmark.h>

#include <zuldt.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "inputs.h"
#include "loop.h"
#include "machine_load.h"
#include "registry.h"

namespace zuldt_bench {

namespace {

using Pool = std::shared_ptr<const FieldPool>;

// Each thread writes a target of its own, a cache line apart from the others.
struct alignas(64) ThreadTarget {
    char bytes[8192];
};

template <typename Call>
void RegisterScaling(const char* function, std::size_t size, Call call) {
    const int cores = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    const std::string group = GroupName("threads", function, size);
    benchmark::RegisterBenchmark(
        group.c_str(),
        [call, group](benchmark::State& state) {
            const LoadProbe probe(state, group);
            ThreadTarget target{};
            std::size_t k = static_cast<std::size_t>(state.thread_index());
            for (auto _ : state) {
                benchmark::DoNotOptimize(call(target.bytes, k));
                benchmark::ClobberMemory();
                k = (k + 1) & (kPoolSize - 1);
            }
            state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
        })
        ->Threads(1)
        ->Threads(cores)
        ->UseRealTime();
}

}  // namespace

void RegisterThreadBenchmarks() {
    const Pool packed = std::make_shared<FieldPool>(MakePackedPool(8));
    const auto texts = std::make_shared<TextPool>(MakePackedTextPool(*packed));
    const auto wide =
        std::make_shared<std::vector<char16_t>>(texts->ours.begin(), texts->ours.end());
    const std::size_t wideStride = texts->ourStride;
    const Pool zoned = std::make_shared<FieldPool>(MakeZonedPool(17));
    const auto zonedTexts = std::make_shared<TextPool>(MakeZonedTextPool(*zoned));
    const Pool binary = std::make_shared<FieldPool>(MakeBinaryPool(4));
    const auto binaryTexts = std::make_shared<TextPool>(MakeBinaryTextPool(*binary));
    const auto hex = std::make_shared<std::vector<unsigned char>>(MakeEbcdicBytes(4096));
    RegisterScaling("packed_to_text", 8, [=](char* target, std::size_t k) {
        return zulDT_PackedToASCII(target, packed->Ours(k), 8, kScale);
    });
    RegisterScaling("text_to_packed", 8, [=](char* target, std::size_t k) {
        return zulDT_ASCIIToPacked(reinterpret_cast<unsigned char*>(target), texts->Ours(k), 8,
                                   kScale);
    });
    RegisterScaling("text_to_zoned", 17, [=](char* target, std::size_t k) {
        return zulDT_ASCIIToZoned(reinterpret_cast<unsigned char*>(target), zonedTexts->Ours(k), 17,
                                  kScale);
    });
    RegisterScaling("bin4_to_text", 4, [=](char* target, std::size_t k) {
        return zulDT_Bin4ToASCII11(target, binary->Ours(k));
    });
    RegisterScaling("text_to_bin4", 4, [=](char* target, std::size_t k) {
        return zulDT_ASCII11ToBin4(reinterpret_cast<unsigned char*>(target), binaryTexts->Ours(k));
    });
    RegisterScaling("packed_to_wide", 8, [=](char* target, std::size_t k) {
        return zulDT_PackedToWide(reinterpret_cast<DataTransformWideChar*>(target), packed->Ours(k),
                                  8, kScale);
    });
    RegisterScaling("wide_to_packed", 8, [=](char* target, std::size_t k) {
        return zulDT_WideToPacked(reinterpret_cast<unsigned char*>(target),
                                  wide->data() + k * wideStride, 8, kScale);
    });
    RegisterScaling("hex_to_text", 4096, [=](char* target, std::size_t) {
        return zulDT_HexToASCII(target, hex->data(), 4096);
    });
    // The machine's own limit: arithmetic on registers alone, no library and
    // no memory, scaled the same way. A share below 90% here is the
    // machine's (shared cores, a lower clock with every core busy, other
    // work), not the library's.
    RegisterScaling("machine_arithmetic", 0, [](char* target, std::size_t k) {
        std::uint64_t x = k * 0x9E3779B97F4A7C15ULL;
        for (int round = 0; round < 12; ++round) {
            x = (x ^ (x >> 29U)) * 0xBF58476D1CE4E5B9ULL;
        }
        target[0] = static_cast<char>(x);
        return static_cast<DataTransformStatus>(x >> 32U);
    });
    // The same for short work bound by loads and stores, as the readers are:
    // a machine whose virtual CPUs share cores, or whose clock falls with
    // every core busy, need not hold both kinds of work back alike.
    RegisterScaling("machine_load_store", 0, [](char* target, std::size_t k) {
        std::uint64_t words[4];
        std::memcpy(words, target + 64, sizeof words);
        for (std::uint64_t& word : words) {
            word = (word + k) ^ (word >> 7U);
        }
        std::memcpy(target + 64 + (k & 7U), words, sizeof words);
        return static_cast<DataTransformStatus>(words[0] ^ words[3]);
    });
}

}  // namespace zuldt_bench
