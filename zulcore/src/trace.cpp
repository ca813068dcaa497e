// SPDX-License-Identifier: MIT
// Trace registrations live in a fixed table of slots. A handle carries the
// slot and the generation of the registration that filled it, so a handle
// kept after its registration was handed back is refused even when the slot
// has been registered again since.
#include <zulcore.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "environment_sink.h"
#include "record_line.h"

namespace {

constexpr std::size_t kSlotCount = 64;
constexpr std::size_t kNameBytes = 64;  // 63 bytes kept and the terminator
constexpr unsigned kSlotBits = 8;
constexpr std::uint32_t kGenerationMask = 0xFFFFFFU;  // fits a 32-bit uintptr_t
constexpr std::uint32_t kFree = 0;
constexpr std::uint32_t kFilling = 0xFFFFFFFFU;  // no generation has this value

struct Slot {
    // kFree, kFilling while its registration is being copied in, else the
    // generation of the registration that holds it.
    std::atomic<std::uint32_t> tag;
    // Last generation handed out; touched only by the thread that owns the
    // slot in kFilling.
    std::uint32_t generation;
    char product[kNameBytes];
    char component[kNameBytes];
};

Slot g_slots[kSlotCount];

static_assert(std::is_trivially_destructible<Slot>::value,
              "registrations are handed back from finalisers after exit handlers");
static_assert(kSlotCount < (1U << kSlotBits), "slot number must fit its bits of the handle");

struct Decoded {
    Slot* slot;
    std::uint32_t generation;
};

// Never dereferences anything the handle says before checking it.
Decoded Decode(uintptr_t handle) noexcept {
    const std::uintptr_t slotNumber = handle & ((std::uintptr_t{1} << kSlotBits) - 1U);
    const std::uintptr_t generation = handle >> kSlotBits;
    if (slotNumber == 0 || slotNumber > kSlotCount || generation == 0 ||
        generation > kGenerationMask) {
        return {nullptr, 0};
    }
    return {&g_slots[slotNumber - 1U], static_cast<std::uint32_t>(generation)};
}

uint32_t WriteRecord(zulcore::SinkHandle fd, uintptr_t handle, const char* kind, uint8_t id,
                     const char* text, uint32_t value) noexcept {
    if (fd == zulcore::EnvironmentSink::kUnconfigured) {
        fd = zulcore::g_traceSink.Configure();
    }
    const Decoded decoded = Decode(handle);
    if (decoded.slot == nullptr ||
        decoded.slot->tag.load(std::memory_order_acquire) != decoded.generation) {
        return ZULCORE_ERR_INVALID_HANDLE;
    }
    if (fd < 0) {
        return ZULCORE_OK;  // the sink was first configured just now, and is off
    }
    zulcore::RecordLine line;
    line.Append(' ');
    line.Append(decoded.slot->product);
    line.Append('/');
    line.Append(decoded.slot->component);
    line.Append(' ');
    line.Append(kind);
    line.Append(' ');
    line.AppendDecimal(id);
    if (value != 0) {
        line.Append(" value=");
        line.AppendDecimal(value);
    }
    // Last, because it is the part that may be cut off.
    if (text != nullptr && text[0] != '\0') {
        line.Append(" text=");
        line.AppendPrintable(text, zulcore::RecordLine::kCapacity);
    }
    line.Finish();
    // A handle handed back while the names were being read is a caller's
    // race; the names may be torn, so the record is refused, not written.
    std::atomic_thread_fence(std::memory_order_acquire);
    if (decoded.slot->tag.load(std::memory_order_relaxed) != decoded.generation) {
        return ZULCORE_ERR_INVALID_HANDLE;
    }
    zulcore::WriteLine(fd, line.Data(), line.Length());
    return ZULCORE_OK;
}

uint32_t Record(uintptr_t handle, const char* kind, uint8_t id, const char* text,
                uint32_t value) noexcept {
    const zulcore::SinkHandle fd = zulcore::g_traceSink.Load();
    if (fd == zulcore::EnvironmentSink::kOff) {
        return ZULCORE_OK;
    }
    return WriteRecord(fd, handle, kind, id, text, value);
}

}  // namespace

extern "C" {

ZULCORE_API uint32_t CoreTraceRegister(const char* product, const char* component,
                                       uintptr_t* handle) {
    if (product == nullptr || component == nullptr || handle == nullptr) {
        return ZULCORE_ERR_INVALID_ARGUMENT;
    }
    for (std::size_t i = 0; i < kSlotCount; ++i) {
        Slot& slot = g_slots[i];
        std::uint32_t expected = kFree;
        if (!slot.tag.compare_exchange_strong(expected, kFilling, std::memory_order_acquire,
                                              std::memory_order_relaxed)) {
            continue;
        }
        std::uint32_t generation = (slot.generation + 1U) & kGenerationMask;
        if (generation == 0) {
            generation = 1;
        }
        slot.generation = generation;
        zulcore::CopyPrintable(product, slot.product, kNameBytes);
        zulcore::CopyPrintable(component, slot.component, kNameBytes);
        slot.tag.store(generation, std::memory_order_release);
        *handle = (static_cast<uintptr_t>(generation) << kSlotBits) | (i + 1U);
        return ZULCORE_OK;
    }
    return ZULCORE_ERR_TABLE_FULL;
}

ZULCORE_API uint32_t CoreTraceUnregister(uintptr_t handle) {
    const Decoded decoded = Decode(handle);
    if (decoded.slot == nullptr) {
        return ZULCORE_ERR_INVALID_HANDLE;
    }
    std::uint32_t expected = decoded.generation;
    if (!decoded.slot->tag.compare_exchange_strong(expected, kFree, std::memory_order_acq_rel,
                                                   std::memory_order_relaxed)) {
        return ZULCORE_ERR_INVALID_HANDLE;
    }
    return ZULCORE_OK;
}

ZULCORE_API uint32_t CoreTraceEntry(uintptr_t handle, uint8_t id, const char* text,
                                    uint32_t value) {
    return Record(handle, "entry", id, text, value);
}

ZULCORE_API uint32_t CoreTraceExit(uintptr_t handle, uint8_t id, const char* text, uint32_t value) {
    return Record(handle, "exit", id, text, value);
}

}  // extern "C"
