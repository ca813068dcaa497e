// SPDX-License-Identifier: MIT
// Hex text and the EBCDIC check on fields from 16 bytes to 16 MiB, beside
// memcpy of the same source bytes. Sizes are source bytes throughout, so
// that each function's bytes per second and memcpy's compare directly.
#include <benchmark/benchmark.h>

#include <zuldt.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "inputs.h"
#include "loop.h"
#include "machine_load.h"
#include "registry.h"

namespace zuldt_bench {

namespace {

constexpr std::size_t kSmallest = 16;
constexpr std::size_t kLargest = std::size_t{16} << 20U;

// Source and target on pages of their own, the target 1 KiB into its page:
// with the target a few bytes after the source's page offset, glibc's memcpy
// on some processors takes a slow path (rep movsb on AMD Zen) that would make
// it a false limit; one layout serves every implementation.
template <typename Byte>
class PageBuffer {
public:
    PageBuffer(std::size_t bytes, std::size_t offset, const void* content = nullptr)
        : storage_(static_cast<unsigned char*>(std::aligned_alloc(4096, Rounded(bytes + offset)))),
          data_(reinterpret_cast<Byte*>(storage_ + offset)) {
        std::memset(storage_, 0, Rounded(bytes + offset));
        if (content != nullptr) {
            std::memcpy(data_, content, bytes);
        }
    }
    ~PageBuffer() { std::free(storage_); }
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;
    Byte* data() const { return data_; }

private:
    static std::size_t Rounded(std::size_t bytes) { return (bytes + 4095) / 4096 * 4096; }
    unsigned char* storage_;
    Byte* data_;
};

constexpr std::size_t kTargetOffset = 1024;

void Finish(benchmark::State& state, std::size_t sourceBytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(sourceBytes));
}

void Memcpy(benchmark::State& state, std::size_t bytes, const std::string& group) {
    const PageBuffer<unsigned char> source(bytes, 0, MakeEbcdicBytes(bytes).data());
    const PageBuffer<unsigned char> target(bytes, kTargetOffset);
    const LoadProbe probe(state, group);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), bytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    Finish(state, bytes);
}

void EbcdicCheck(benchmark::State& state, std::size_t bytes, const std::string& group) {
    const PageBuffer<unsigned char> source(bytes, 0, MakeEbcdicBytes(bytes).data());
    const PageBuffer<unsigned char> target(bytes, kTargetOffset);
    const auto length = static_cast<std::uint32_t>(bytes);
    const LoadProbe probe(state, group);
    for (auto _ : state) {
        benchmark::DoNotOptimize(zulDT_EBCDICToEBCDIC(target.data(), source.data(), length));
        benchmark::ClobberMemory();
    }
    Finish(state, bytes);
}

void HexToText(benchmark::State& state, std::size_t bytes, const std::string& group) {
    const PageBuffer<unsigned char> source(bytes, 0, MakeEbcdicBytes(bytes).data());
    const PageBuffer<char> target(2 * bytes, kTargetOffset);
    const auto length = static_cast<std::uint32_t>(bytes);
    const LoadProbe probe(state, group);
    for (auto _ : state) {
        benchmark::DoNotOptimize(zulDT_HexToASCII(target.data(), source.data(), length));
        benchmark::ClobberMemory();
    }
    Finish(state, bytes);
}

// `characters` source characters make half as many bytes.
void TextToHex(benchmark::State& state, std::size_t characters, const std::string& group) {
    const PageBuffer<char> source(characters, 0, MakeHexText(characters).data());
    const PageBuffer<unsigned char> target(characters / 2, kTargetOffset);
    const auto length = static_cast<std::uint32_t>(characters / 2);
    const LoadProbe probe(state, group);
    for (auto _ : state) {
        benchmark::DoNotOptimize(zulDT_ASCIIToHex(target.data(), source.data(), length));
        benchmark::ClobberMemory();
    }
    Finish(state, characters);
}

}  // namespace

void RegisterBulkBenchmarks() {
    using Body = void (*)(benchmark::State&, std::size_t, const std::string&);
    struct Entry {
        const char* function;
        const char* implementation;
        Body body;
    };
    static constexpr Entry kEntries[] = {{"memcpy", "memcpy", Memcpy},
                                         {"ebcdic_check", "zuldt", EbcdicCheck},
                                         {"hex_to_text", "zuldt", HexToText},
                                         {"text_to_hex", "zuldt", TextToHex}};
    for (std::size_t bytes = kSmallest; bytes <= kLargest; bytes *= 4) {
        for (const Entry& entry : kEntries) {
            const std::string group = GroupName("bulk", entry.function, bytes);
            benchmark::RegisterBenchmark((group + "/" + entry.implementation).c_str(), entry.body,
                                         bytes, group);
        }
    }
}

}  // namespace zuldt_bench
