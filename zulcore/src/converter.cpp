// SPDX-License-Identifier: MIT
// Converters live in a fixed table; a handle is the slot number plus one.
// A slot is filled once, under the creation lock, and published with a
// release store; from then on it is only read, so conversions take no lock.
#include <zulcore.h>

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "narrow_page.h"
#include "user_code_page.h"
#include "utf8_codec.h"

namespace {

// Slots are never given back, so this caps the distinct code pages a process can use, and valid
// handles run from 1 to 8.
constexpr std::size_t kSlotCount = 8;
static_assert(kSlotCount < ZULCORE_INVALID_CONVERTER, "no slot may be named by 65535");

enum class Kind : std::uint8_t { Utf8, NarrowPage };

// The other fields hold meaning only once ready is true, and nothing writes them after that. page
// is filled only when kind is NarrowPage; for Utf8 it stays unused.
struct Slot {
    std::atomic<bool> ready;
    Kind kind;
    char codeset[zulcore::kCodeSetBytes];
    zulcore::NarrowPage page;
};

// Static storage starts out zeroed, so every slot begins with ready false.
Slot g_slots[kSlotCount];
pthread_mutex_t g_createLock = PTHREAD_MUTEX_INITIALIZER;

static_assert(std::is_trivially_destructible<Slot>::value,
              "converters are used from finalisers after exit handlers");

// Handle 3 gives index 2; handle 0 gives 0xFFFFFFFF and 65535 gives 65534, both refused by the
// range check before the table is touched. The acquire load pairs with the release store in
// Create, so a caller that gets a slot sees it completely filled.
const Slot* Find(uint32_t handle) noexcept {
    const uint32_t index = handle - 1U;  // 0 wraps past the table
    if (index >= kSlotCount || !g_slots[index].ready.load(std::memory_order_acquire)) {
        return nullptr;
    }
    return &g_slots[index];
}

// The caller must hold g_createLock. *handle is written only on the two success paths, which keeps
// it unchanged on failure.
uint32_t Create(uint32_t* handle) noexcept {
    char codeset[zulcore::kCodeSetBytes];
    if (!zulcore::QueryUserCodeSet(codeset)) {
        return ZULCORE_ERR_UNSUPPORTED_CODE_PAGE;
    }
    Slot* free = nullptr;
    for (std::size_t i = 0; i < kSlotCount; ++i) {
        Slot& slot = g_slots[i];
        // Relaxed is enough here because ready is stored only under the lock this thread already
        // holds.
        if (!slot.ready.load(std::memory_order_relaxed)) {
            if (free == nullptr) {
                free = &slot;
            }
        } else if (std::strcmp(slot.codeset, codeset) == 0) {
            *handle = static_cast<uint32_t>(i + 1U);
            return ZULCORE_OK;
        }
    }
    if (free == nullptr) {
        return ZULCORE_ERR_TABLE_FULL;
    }
    if (zulcore::IsUtf8CodeSet(codeset)) {
        free->kind = Kind::Utf8;
    } else {
        // The page is built in place. If that fails, ready is still false, so the slot counts as
        // free and a later call may fill it afresh.
        const uint32_t status = zulcore::BuildNarrowPage(codeset, free->page);
        if (status != ZULCORE_OK) {
            return status;
        }
        free->kind = Kind::NarrowPage;
    }
    std::memcpy(free->codeset, codeset, sizeof codeset);
    // This store must come last: a conversion on another thread may use the slot as soon as it
    // reads true.
    free->ready.store(true, std::memory_order_release);
    *handle = static_cast<uint32_t>(free - g_slots) + 1U;
    return ZULCORE_OK;
}

uint32_t ToNarrow(const Slot& slot, const CoreWideChar* source, std::size_t sourceUnits,
                  char* target, std::size_t targetBytes, std::size_t* written) noexcept {
    auto* bytes = reinterpret_cast<unsigned char*>(target);
    if (slot.kind == Kind::Utf8) {
        return zulcore::utf8::FromUtf16(source, sourceUnits, bytes, targetBytes, written);
    }
    return zulcore::NarrowPageFromUtf16(slot.page, source, sourceUnits, bytes, targetBytes,
                                        written);
}

}  // namespace

extern "C" {

ZULCORE_API uint32_t CoreConverterCreate(uint32_t* handle, uint32_t options) {
    if (handle == nullptr || options != 0) {
        return ZULCORE_ERR_INVALID_ARGUMENT;
    }
    // One lock spans both the search and the fill; otherwise two threads asking for the same new
    // code page could each claim a slot and get different handles.
    pthread_mutex_lock(&g_createLock);
    const uint32_t status = Create(handle);
    pthread_mutex_unlock(&g_createLock);
    return status;
}

ZULCORE_API uint32_t CoreNarrowToWide(uint32_t handle, const char* source, uint32_t sourceBytes,
                                      CoreWideChar* target, uint32_t targetUnits, uint32_t* state,
                                      void* reserved) {
    // The handle is checked before the other arguments, so a call wrong in both reports the
    // handle.
    const Slot* slot = Find(handle);
    if (slot == nullptr) {
        return ZULCORE_ERR_INVALID_HANDLE;
    }
    if (reserved != nullptr || state == nullptr || (source == nullptr && sourceBytes != 0) ||
        (target == nullptr && targetUnits != 0)) {
        return ZULCORE_ERR_INVALID_ARGUMENT;
    }
    *state = 0;
    // Empty input succeeds even with a null target, and the shift state has been reset by then.
    if (sourceBytes == 0) {
        return ZULCORE_OK;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(source);
    std::size_t written = 0;
    if (slot->kind == Kind::Utf8) {
        return zulcore::utf8::ToUtf16(bytes, sourceBytes, target, targetUnits, &written);
    }
    return zulcore::NarrowPageToUtf16(slot->page, bytes, sourceBytes, target, targetUnits,
                                      &written);
}

ZULCORE_API uint32_t CoreWideToNarrowCounted(uint32_t handle, const CoreWideChar* source,
                                             uint32_t sourceUnits, uint32_t targetBytes,
                                             char* target, void* reserved) {
    const Slot* slot = Find(handle);
    if (slot == nullptr) {
        return ZULCORE_ERR_INVALID_HANDLE;
    }
    if (reserved != nullptr || (source == nullptr && sourceUnits != 0) ||
        (target == nullptr && targetBytes != 0)) {
        return ZULCORE_ERR_INVALID_ARGUMENT;
    }
    if (sourceUnits == 0) {
        return ZULCORE_OK;
    }
    std::size_t written = 0;
    return ToNarrow(*slot, source, sourceUnits, target, targetBytes, &written);
}

ZULCORE_API uint32_t CoreWideToNarrow(uint32_t handle, const CoreWideChar* source,
                                      uint32_t targetBytes, char* target, void* reserved) {
    const Slot* slot = Find(handle);
    if (slot == nullptr) {
        return ZULCORE_ERR_INVALID_HANDLE;
    }
    if (reserved != nullptr || source == nullptr || (target == nullptr && targetBytes != 0)) {
        return ZULCORE_ERR_INVALID_ARGUMENT;
    }
    // This also keeps targetBytes - 1U below from wrapping to 4294967295, and leaves target
    // non-null from here on.
    if (targetBytes == 0) {
        return ZULCORE_ERR_DESTINATION_TOO_SMALL;  // not even the terminator fits
    }
    std::size_t sourceUnits = 0;
    while (source[sourceUnits] != 0) {
        ++sourceUnits;
    }
    std::size_t written = 0;
    // One byte is held back for the NUL. With UTF-8 and targetBytes 4, "abc" fills three bytes and
    // the NUL goes to target[3], while "abcd" is too long for the capacity of 3.
    const uint32_t status =
        ToNarrow(*slot, source, sourceUnits, target, targetBytes - 1U, &written);
    // On failure no terminator is written, so the target must not be read as a string.
    if (status == ZULCORE_OK) {
        target[written] = '\0';
    }
    return status;
}

}  // extern "C"
