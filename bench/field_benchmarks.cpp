// SPDX-License-Identifier: MIT
// Field conversions, each beside the peer's MOVE of the same field, beside
// the bare loop and beside its floor: the frame (and for the packed and
// zoned writers the scratch and the fill) that the contract makes it pay.
// Our functions return a status, the peer's MOVE nothing, so each loop
// keeps what its implementation gives.
#include <benchmark/benchmark.h>

#include <zuldt.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bare_loops.h"
#include "cob_peer.h"
#include "floors.h"
#include "inputs.h"
#include "loop.h"
#include "registry.h"

namespace zuldt_bench {

namespace {

using Pool = std::shared_ptr<const FieldPool>;
using Texts = std::shared_ptr<const TextPool>;

template <typename Call>
void Register(const char* function, std::size_t size, const char* implementation, Call call) {
    const std::string group = GroupName("field", function, size);
    benchmark::RegisterBenchmark(
        (group + "/" + implementation).c_str(),
        [call, group](benchmark::State& state) mutable { RunOverPool(state, group, call); });
}

// The floor of a function that takes no heap memory: its frame alone.
template <typename Source>
void RegisterFrameFloor(const char* function, std::size_t size, char* target, Source source) {
    Register(function, size, "floor",
             [=](std::size_t k) { return zulBenchFloor_Frame(target, source(k)); });
}

std::vector<char> Buffer(std::size_t bytes) { return std::vector<char>(bytes + 16, 0); }

void RegisterPacked(std::size_t bytes) {
    const auto n = static_cast<std::uint32_t>(bytes);
    const std::size_t digits = 2 * bytes - 1;
    const Pool pool = std::make_shared<FieldPool>(MakePackedPool(bytes));
    const Texts texts = std::make_shared<TextPool>(MakePackedTextPool(*pool));
    const char separator = LibrarySeparator();
    auto out = std::make_shared<std::vector<char>>(Buffer(2 * bytes + 1));
    auto* text = out->data();
    auto* field = reinterpret_cast<unsigned char*>(out->data());
    auto pc = std::make_shared<FieldPool>(*pool);
    for (std::size_t k = 0; k < kPoolSize; ++k) {
        zulDT_PackedToASCIIPacked(pc->ours.data() + k * bytes, pool->Ours(k), n);
    }

    Register("packed_to_text", bytes, "zuldt",
             [=](std::size_t k) { return zulDT_PackedToASCII(text, pool->Ours(k), n, kScale); });
    Register(
        "packed_to_text", bytes, "libcob",
        [=, source = CobField::Packed(nullptr, bytes, kScale),
         target = CobField::SignedText(field, digits, kScale), keep = out](std::size_t k) mutable {
            source.Point(const_cast<unsigned char*>(pool->Peer(k)));
            const int numeric = cob_is_numeric(source.get());
            if (numeric != 0) {
                cob_move(source.get(), target.get());
            }
            return numeric;
        });
    Register("packed_to_text", bytes, "bare", [=](std::size_t k) {
        return BarePackedToText(text, pool->Ours(k), bytes, kScale, separator);
    });
    RegisterFrameFloor("packed_to_text", bytes, text, [=](std::size_t k) { return pool->Ours(k); });

    Register("text_to_packed", bytes, "zuldt",
             [=](std::size_t k) { return zulDT_ASCIIToPacked(field, texts->Ours(k), n, kScale); });
    Register("text_to_packed", bytes, "libcob",
             [=, source = CobField::SignedText(nullptr, digits, kScale),
              target = CobField::Packed(field, bytes, kScale), keep = out](std::size_t k) mutable {
                 source.Point(const_cast<unsigned char*>(texts->Peer(k)));
                 const int numeric = cob_is_numeric(source.get());
                 if (numeric != 0) {
                     cob_move(source.get(), target.get());
                 }
                 return numeric;
             });
    Register("text_to_packed", bytes, "bare", [=](std::size_t k) {
        return BareTextToPacked(field, texts->Ours(k), 2 * bytes + 1, bytes, separator);
    });
    Register("text_to_packed", bytes, "floor", [=](std::size_t k) {
        return zulBenchFloor_PackedWriter(field, texts->Ours(k), n, kScale);
    });

    Register("packed_check_copy", bytes, "zuldt",
             [=](std::size_t k) { return zulDT_PackedToPacked(field, pool->Ours(k), n); });
    Register("packed_check_copy", bytes, "libcob",
             [=, source = CobField::Packed(nullptr, bytes, kScale),
              target = CobField::Packed(field, bytes, kScale), keep = out](std::size_t k) mutable {
                 source.Point(const_cast<unsigned char*>(pool->Peer(k)));
                 const int numeric = cob_is_numeric(source.get());
                 if (numeric != 0) {
                     cob_move(source.get(), target.get());
                 }
                 return numeric;
             });
    Register("packed_check_copy", bytes, "bare", [=](std::size_t k) {
        const unsigned char* source = pool->Ours(k);
        unsigned bad = kBare.badHigh[source[bytes - 1]];
        for (std::size_t b = 0; b + 1 < bytes; ++b) {
            bad |= kBare.badPacked[source[b]];
        }
        if (bad == 0) {
            std::memcpy(field, source, bytes);
        }
        return bad;
    });
    RegisterFrameFloor("packed_check_copy", bytes, text,
                       [=](std::size_t k) { return pool->Ours(k); });
    Register("packed_to_pc_packed", bytes, "zuldt",
             [=](std::size_t k) { return zulDT_PackedToASCIIPacked(field, pool->Ours(k), n); });
    Register("pc_packed_to_packed", bytes, "zuldt",
             [=](std::size_t k) { return zulDT_ASCIIPackedToPacked(field, pc->Ours(k), n); });
}

void RegisterZoned(std::size_t digits) {
    const auto n = static_cast<std::uint32_t>(digits);
    const Pool pool = std::make_shared<FieldPool>(MakeZonedPool(digits));
    const Texts texts = std::make_shared<TextPool>(MakeZonedTextPool(*pool));
    const char separator = LibrarySeparator();
    auto out = std::make_shared<std::vector<char>>(Buffer(digits + 2));
    auto* text = out->data();
    auto* field = reinterpret_cast<unsigned char*>(out->data());
    auto pc = std::make_shared<FieldPool>(*pool);
    for (std::size_t k = 0; k < kPoolSize; ++k) {
        zulDT_ZonedToASCIIZoned(pc->ours.data() + k * digits, pool->Ours(k), n);
    }

    Register("zoned_to_text", digits, "zuldt",
             [=](std::size_t k) { return zulDT_ZonedToASCII(text, pool->Ours(k), n, kScale); });
    Register(
        "zoned_to_text", digits, "libcob",
        [=, source = CobField::Zoned(nullptr, digits, kScale),
         target = CobField::SignedText(field, digits, kScale), keep = out](std::size_t k) mutable {
            source.Point(const_cast<unsigned char*>(pool->Peer(k)));
            const int numeric = cob_is_numeric(source.get());
            if (numeric != 0) {
                cob_move(source.get(), target.get());
            }
            return numeric;
        });
    Register("zoned_to_text", digits, "bare", [=](std::size_t k) {
        return BareZonedToText(text, pool->Ours(k), digits, kScale, separator);
    });
    RegisterFrameFloor("zoned_to_text", digits, text, [=](std::size_t k) { return pool->Ours(k); });

    Register("text_to_zoned", digits, "zuldt",
             [=](std::size_t k) { return zulDT_ASCIIToZoned(field, texts->Ours(k), n, kScale); });
    Register("text_to_zoned", digits, "libcob",
             [=, source = CobField::SignedText(nullptr, digits, kScale),
              target = CobField::Zoned(field, digits, kScale), keep = out](std::size_t k) mutable {
                 source.Point(const_cast<unsigned char*>(texts->Peer(k)));
                 const int numeric = cob_is_numeric(source.get());
                 if (numeric != 0) {
                     cob_move(source.get(), target.get());
                 }
                 return numeric;
             });
    Register("text_to_zoned", digits, "bare", [=](std::size_t k) {
        return BareTextToZoned(field, texts->Ours(k), digits + 2, digits, separator);
    });
    Register("text_to_zoned", digits, "floor", [=](std::size_t k) {
        return zulBenchFloor_ZonedWriter(field, texts->Ours(k), n, kScale);
    });

    Register("zoned_check_copy", digits, "zuldt",
             [=](std::size_t k) { return zulDT_ZonedToZoned(field, pool->Ours(k), n); });
    Register("zoned_check_copy", digits, "libcob",
             [=, source = CobField::Zoned(nullptr, digits, kScale),
              target = CobField::Zoned(field, digits, kScale), keep = out](std::size_t k) mutable {
                 source.Point(const_cast<unsigned char*>(pool->Peer(k)));
                 const int numeric = cob_is_numeric(source.get());
                 if (numeric != 0) {
                     cob_move(source.get(), target.get());
                 }
                 return numeric;
             });
    Register("zoned_check_copy", digits, "bare", [=](std::size_t k) {
        const unsigned char* source = pool->Ours(k);
        unsigned bad = kBare.badDigit[source[digits - 1]];
        for (std::size_t b = 0; b + 1 < digits; ++b) {
            bad |= kBare.badZoned[source[b]];
        }
        if (bad == 0) {
            std::memcpy(field, source, digits);
        }
        return bad;
    });
    RegisterFrameFloor("zoned_check_copy", digits, text,
                       [=](std::size_t k) { return pool->Ours(k); });
    Register("zoned_to_pc_zoned", digits, "zuldt",
             [=](std::size_t k) { return zulDT_ZonedToASCIIZoned(field, pool->Ours(k), n); });
    Register("pc_zoned_to_zoned", digits, "zuldt",
             [=](std::size_t k) { return zulDT_ASCIIZonedToZoned(field, pc->Ours(k), n); });
}

void RegisterBinary(std::size_t bytes) {
    const bool bin2 = bytes == 2;
    const std::size_t digits = bin2 ? 5 : 10;
    const Pool pool = std::make_shared<FieldPool>(MakeBinaryPool(bytes));
    const Texts texts = std::make_shared<TextPool>(MakeBinaryTextPool(*pool));
    auto out = std::make_shared<std::vector<char>>(Buffer(digits + 1));
    auto* text = out->data();
    auto* field = reinterpret_cast<unsigned char*>(out->data());
    const char* toText = bin2 ? "bin2_to_text" : "bin4_to_text";
    const char* fromText = bin2 ? "text_to_bin2" : "text_to_bin4";

    Register(toText, bytes, "zuldt", [=](std::size_t k) {
        return bin2 ? zulDT_Bin2ToASCII6(text, pool->Ours(k))
                    : zulDT_Bin4ToASCII11(text, pool->Ours(k));
    });
    Register(toText, bytes, "libcob",
             [=, source = CobField::Binary(nullptr, bytes, digits),
              target = CobField::SignedText(field, digits, 0), keep = out](std::size_t k) mutable {
                 source.Point(const_cast<unsigned char*>(pool->Peer(k)));
                 cob_move(source.get(), target.get());
                 return 1;
             });
    if (bin2) {
        Register(toText, bytes, "bare", [=](std::size_t k) {
            BareBin2ToText(text, pool->Ours(k));
            return 1;
        });
    } else {
        Register(toText, bytes, "bare", [=](std::size_t k) {
            BareBin4ToText(text, pool->Ours(k));
            return 1;
        });
    }
    RegisterFrameFloor(toText, bytes, text, [=](std::size_t k) { return pool->Ours(k); });

    Register(fromText, bytes, "zuldt", [=](std::size_t k) {
        return bin2 ? zulDT_ASCII6ToBin2(field, texts->Ours(k))
                    : zulDT_ASCII11ToBin4(field, texts->Ours(k));
    });
    Register(fromText, bytes, "libcob",
             [=, source = CobField::SignedText(nullptr, digits, 0),
              target = CobField::Binary(field, bytes, digits), keep = out](std::size_t k) mutable {
                 source.Point(const_cast<unsigned char*>(texts->Peer(k)));
                 const int numeric = cob_is_numeric(source.get());
                 if (numeric != 0) {
                     cob_move(source.get(), target.get());
                 }
                 return numeric;
             });
    if (bin2) {
        Register(fromText, bytes, "bare",
                 [=](std::size_t k) { return BareTextToBin2(field, texts->Ours(k)); });
    } else {
        Register(fromText, bytes, "bare",
                 [=](std::size_t k) { return BareTextToBin4(field, texts->Ours(k)); });
    }
    // The Bin2 and Bin4 writers keep their text on the stack: no scratch.
    RegisterFrameFloor(fromText, bytes, text, [=](std::size_t k) { return texts->Ours(k); });

    Register(bin2 ? "bin2_swap" : "bin4_swap", bytes, "zuldt", [=](std::size_t k) {
        return bin2 ? zulDT_Bin2ToBin2(field, pool->Ours(k))
                    : zulDT_Bin4ToBin4(field, pool->Ours(k));
    });
}

}  // namespace

void RegisterFieldBenchmarks() {
    for (const std::size_t bytes :
         {std::size_t{3}, std::size_t{8}, std::size_t{9}, std::size_t{16}}) {
        RegisterPacked(bytes);
    }
    for (const std::size_t digits : {std::size_t{5}, std::size_t{17}, std::size_t{31}}) {
        RegisterZoned(digits);
    }
    RegisterBinary(2);
    RegisterBinary(4);
}

}  // namespace zuldt_bench
