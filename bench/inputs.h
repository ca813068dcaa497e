// SPDX-License-Identifier: MIT
// The inputs every implementation of a benchmark reads: pools of fields of
// one size with random values, half of them negative, each value held in our
// form and in the peer's form. Calls cycle through a pool so that no branch
// predictor learns one value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zuldt_bench {

inline constexpr std::size_t kPoolSize = 256;  // a power of two
inline constexpr int kScale = 2;               // fraction digits of decimal fields

// Fields of `bytes` bytes each, back to back, so that field k starts at
// k x bytes.
struct FieldPool {
    std::size_t bytes = 0;
    std::vector<unsigned char> ours;
    std::vector<unsigned char> peer;
    const unsigned char* Ours(std::size_t k) const { return ours.data() + k * bytes; }
    const unsigned char* Peer(std::size_t k) const { return peer.data() + k * bytes; }
};

// Text fields, as our readers write them (NUL-terminated here, for the
// writers that read up to a NUL) and as the peer's signed text.
struct TextPool {
    std::size_t ourStride = 0;
    std::size_t peerBytes = 0;
    std::vector<char> ours;
    std::vector<unsigned char> peer;
    const char* Ours(std::size_t k) const { return ours.data() + k * ourStride; }
    const unsigned char* Peer(std::size_t k) const { return peer.data() + k * peerBytes; }
};

// Packed fields of `bytes` bytes: ours and the peer's are the same bytes.
FieldPool MakePackedPool(std::size_t bytes);
// Zoned fields of `digits` bytes: ours in EBCDIC, the peer's in ASCII with
// its overpunched sign.
FieldPool MakeZonedPool(std::size_t digits);
// Big-endian signed integers of 2 or 4 bytes.
FieldPool MakeBinaryPool(std::size_t bytes);

// The text of each field of a pool, as our reader of that field writes it
// and as the peer's MOVE to signed text writes it.
TextPool MakePackedTextPool(const FieldPool& packed);
TextPool MakeZonedTextPool(const FieldPool& zoned);
TextPool MakeBinaryTextPool(const FieldPool& binary);

// Random bytes of 40 to FF (EBCDIC text), and hex text of mixed case.
std::vector<unsigned char> MakeEbcdicBytes(std::size_t bytes);
std::vector<char> MakeHexText(std::size_t characters);

// The decimal separator that the library took from the locale.
char LibrarySeparator();

}  // namespace zuldt_bench
