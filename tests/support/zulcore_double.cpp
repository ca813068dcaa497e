// SPDX-License-Identifier: MIT
#include "zulcore_double.h"

#include <zulcore.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

// Every object here is constant-initialised: the library under test calls
// the double from its own initialisation, before any dynamic initialiser of
// this file could have run.
namespace {

// Answers the core's C interface for a test program: each call is noted as a Call, and the status
// a test chose for that operation is returned. A call passes through Record into one shared list
// under a mutex, while the chosen results, handles and delay sit in atomics that the controls at
// the end set. The conversions do real work on the caller's buffers, but only while their result
// is 0. A test calls Reset first, sets what it needs, runs the library, then reads Calls or
// TraceRecords.
constexpr std::size_t kOperations = 9;

// Atomics let a test change a setting while library threads are inside a call. A new member needs
// a constant initialiser too, or its start value could be stored after the library has already
// used it.
struct Settings {
    // Indexed by the value of Operation, from TraceRegister at 0 to WideToNarrow at 8, so a new
    // operation needs kOperations raised with it.
    std::atomic<std::uint32_t> results[kOperations] = {};
    std::atomic<std::uintptr_t> traceHandle{0x7A71};
    std::atomic<std::uint32_t> converterHandle{7};
    std::atomic<unsigned> reportDelayMicroseconds{0};
    std::atomic<unsigned> reportsInside{0};
    std::atomic<unsigned> maxReportsInside{0};
};

Settings g_settings;
// Guards both the pointer below and the list it points to.
std::mutex g_callsLock;
std::vector<zulcore_double::Call>* g_calls = nullptr;  // made on first use, never freed

void Record(zulcore_double::Call call) {
    const std::lock_guard<std::mutex> guard(g_callsLock);
    // The null test and the allocation happen under the lock, so two first calls at once cannot
    // each make a list. As the list is never freed, calls made during process exit can still be
    // recorded.
    if (g_calls == nullptr) {
        g_calls = new std::vector<zulcore_double::Call>();
    }
    g_calls->push_back(std::move(call));
}

std::uint32_t ResultOf(zulcore_double::Operation operation) {
    return g_settings.results[static_cast<std::size_t>(operation)].load();
}

zulcore_double::Call TraceCall(zulcore_double::Operation operation, uintptr_t handle, uint8_t id,
                               const char* text, uint32_t value) {
    zulcore_double::Call call;
    call.operation = operation;
    call.traceHandle = handle;
    call.id = id;
    // A null text is recorded as "(null)", so that a test can tell it from an empty one.
    call.text = text == nullptr ? "(null)" : text;
    call.value = value;
    return call;
}

}  // namespace

struct CoreMessageCatalogue {
    int unused;
};

extern "C" {

const CoreMessageCatalogue CoreLogReference = {0};

// Both names must be non-null, since they are joined as strings: "a" and "b" are recorded as
// "a/b". The handle is written only when the set result is 0.
ZULCORE_API uint32_t CoreTraceRegister(const char* product, const char* component,
                                       uintptr_t* handle) {
    zulcore_double::Call call;
    call.operation = zulcore_double::Operation::TraceRegister;
    call.text = std::string(product) + "/" + component;
    Record(call);
    const std::uint32_t result = ResultOf(call.operation);
    if (result == 0) {
        *handle = g_settings.traceHandle.load();
    }
    return result;
}

ZULCORE_API uint32_t CoreTraceUnregister(uintptr_t handle) {
    zulcore_double::Call call;
    call.operation = zulcore_double::Operation::TraceUnregister;
    call.traceHandle = handle;
    Record(call);
    return ResultOf(call.operation);
}

ZULCORE_API uint32_t CoreTraceEntry(uintptr_t handle, uint8_t id, const char* text,
                                    uint32_t value) {
    Record(TraceCall(zulcore_double::Operation::TraceEntry, handle, id, text, value));
    return ResultOf(zulcore_double::Operation::TraceEntry);
}

ZULCORE_API uint32_t CoreTraceExit(uintptr_t handle, uint8_t id, const char* text, uint32_t value) {
    Record(TraceCall(zulcore_double::Operation::TraceExit, handle, id, text, value));
    return ResultOf(zulcore_double::Operation::TraceExit);
}

ZULCORE_API uint32_t CoreLogMessage(uint32_t severity, const CoreComponentDescriptor* component,
                                    const void* reference, uint32_t message, uint32_t insertCount,
                                    uintptr_t insert1, uintptr_t insert2, uintptr_t insert3,
                                    uintptr_t insert4, uintptr_t insert5, uint32_t flags) {
    // Counts this report in before anything else, so the count covers the delay as well.
    const unsigned inside = g_settings.reportsInside.fetch_add(1) + 1;
    unsigned seen = g_settings.maxReportsInside.load();
    // Raises the maximum without losing another thread's update. A failed exchange reloads seen:
    // with inside 3 and seen 1, a rival's 2 leads to another try, while a rival's 4 ends the loop.
    while (inside > seen && !g_settings.maxReportsInside.compare_exchange_weak(seen, inside)) {
    }
    zulcore_double::Call call;
    call.operation = zulcore_double::Operation::LogMessage;
    call.severity = severity;
    // A null component leaves the name empty, whereas a component with a null name gives "(null)".
    if (component != nullptr) {
        call.componentName = component->name == nullptr ? "(null)" : component->name;
        call.componentMajor = component->major;
        call.componentMinor = component->minor;
    }
    call.reference = reference;
    call.message = message;
    call.insertCount = insertCount;
    call.inserts[0] = insert1;
    call.inserts[1] = insert2;
    call.inserts[2] = insert3;
    call.inserts[3] = insert4;
    call.inserts[4] = insert5;
    call.flags = flags;
    // The sleep is outside the list's lock; holding the lock here would make other calls wait to
    // be recorded.
    if (const unsigned delay = g_settings.reportDelayMicroseconds.load(); delay != 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
    }
    Record(call);
    g_settings.reportsInside.fetch_sub(1);
    return ResultOf(call.operation);
}

ZULCORE_API uint32_t CoreConverterCreate(uint32_t* handle, uint32_t options) {
    zulcore_double::Call call;
    call.operation = zulcore_double::Operation::ConverterCreate;
    call.value = options;
    Record(call);
    const std::uint32_t result = ResultOf(call.operation);
    if (result == 0) {
        *handle = g_settings.converterHandle.load();
    }
    return result;
}

// The double's conversions map each byte to one unit and back, which is
// right for the ASCII text the library's narrow functions write.
ZULCORE_API uint32_t CoreNarrowToWide(uint32_t handle, const char* source, uint32_t sourceBytes,
                                      CoreWideChar* target, uint32_t targetUnits, uint32_t* state,
                                      void* reserved) {
    zulcore_double::Call call;
    call.operation = zulcore_double::Operation::NarrowToWide;
    call.converterHandle = handle;
    call.sourceLength = sourceBytes;
    call.capacity = targetUnits;
    call.stateAtEntry = state == nullptr ? 0xFFFFFFFFU : *state;
    call.reserved = reserved;
    // The source is noted before the result is looked at, so a refused conversion still shows what
    // it was given.
    call.narrow.assign(source, sourceBytes);
    Record(call);
    const std::uint32_t result = ResultOf(call.operation);
    if (result != 0) {
        return result;
    }
    // One unit per byte and no terminator: 5 bytes fit exactly into 5 units.
    if (sourceBytes > targetUnits) {
        return ZULCORE_ERR_DESTINATION_TOO_SMALL;
    }
    for (std::uint32_t i = 0; i < sourceBytes; ++i) {
        // Going through unsigned char keeps a byte such as 0xE9 at 0x00E9 where plain char is
        // signed.
        target[i] = static_cast<CoreWideChar>(static_cast<unsigned char>(source[i]));
    }
    return 0;
}

ZULCORE_API uint32_t CoreWideToNarrowCounted(uint32_t handle, const CoreWideChar* source,
                                             uint32_t sourceUnits, uint32_t targetBytes,
                                             char* target, void* reserved) {
    zulcore_double::Call call;
    call.operation = zulcore_double::Operation::WideToNarrowCounted;
    call.converterHandle = handle;
    call.sourceLength = sourceUnits;
    call.capacity = targetBytes;
    call.reserved = reserved;
    // The result is needed before recording here, because the call also notes the bytes written;
    // on a refusal narrow stays empty.
    const std::uint32_t result = ResultOf(call.operation);
    if (result == 0 && sourceUnits <= targetBytes) {
        for (std::uint32_t i = 0; i < sourceUnits; ++i) {
            target[i] = static_cast<char>(source[i] & 0xFFU);
        }
        call.narrow.assign(target, sourceUnits);
    }
    Record(call);
    if (result != 0) {
        return result;
    }
    return sourceUnits <= targetBytes ? 0 : ZULCORE_ERR_DESTINATION_TOO_SMALL;
}

ZULCORE_API uint32_t CoreWideToNarrow(uint32_t handle, const CoreWideChar* source,
                                      uint32_t targetBytes, char* target, void* reserved) {
    zulcore_double::Call call;
    call.operation = zulcore_double::Operation::WideToNarrow;
    call.converterHandle = handle;
    call.capacity = targetBytes;
    call.reserved = reserved;
    std::uint32_t units = 0;
    // The source carries no length, so it must end in a zero unit.
    while (source[units] != 0) {
        ++units;
    }
    call.sourceLength = units;
    const std::uint32_t result = ResultOf(call.operation);
    // Strictly less, to leave room for the terminator: 4 units need 5 bytes, where the counted
    // form needs 4.
    const bool fits = units < targetBytes;
    if (result == 0 && fits) {
        // Runs up to and including units, which copies the terminator; the recorded text leaves it
        // out.
        for (std::uint32_t i = 0; i <= units; ++i) {
            target[i] = static_cast<char>(source[i] & 0xFFU);
        }
        call.narrow.assign(target, units);
    }
    Record(call);
    if (result != 0) {
        return result;
    }
    return fits ? 0 : ZULCORE_ERR_DESTINATION_TOO_SMALL;
}

}  // extern "C"

namespace zulcore_double {

// The reportsInside count is left alone: a report still running will subtract itself, and from 0
// the unsigned count would wrap.
void Reset() {
    {
        const std::lock_guard<std::mutex> guard(g_callsLock);
        if (g_calls != nullptr) {
            g_calls->clear();
        }
    }
    for (auto& result : g_settings.results) {
        result.store(0);
    }
    g_settings.traceHandle.store(0x7A71);
    g_settings.converterHandle.store(7);
    g_settings.reportDelayMicroseconds.store(0);
    g_settings.maxReportsInside.store(0);
}

// Returns a copy made under the lock, so a test can walk it while other threads go on recording.
std::vector<Call> Calls() {
    const std::lock_guard<std::mutex> guard(g_callsLock);
    return g_calls == nullptr ? std::vector<Call>{} : *g_calls;
}

std::vector<std::string> TraceRecords() {
    std::vector<std::string> records;
    for (const Call& call : Calls()) {
        if (call.operation == Operation::TraceEntry) {
            // The id is promoted to int, so it is written as a number and not as a character.
            records.push_back("entry " + std::to_string(call.id));
        } else if (call.operation == Operation::TraceExit) {
            records.push_back("exit " + std::to_string(call.id));
        }
    }
    return records;
}

// The result holds for every later call of the operation until it is set again or Reset puts it
// back to 0.
void SetResult(Operation operation, std::uint32_t result) {
    g_settings.results[static_cast<std::size_t>(operation)].store(result);
}

// Affects only later successful calls; handles already given out are not tracked, and no operation
// here rejects an unknown one.
void SetHandlesToGive(std::uintptr_t traceHandle, std::uint32_t converterHandle) {
    g_settings.traceHandle.store(traceHandle);
    g_settings.converterHandle.store(converterHandle);
}

void SetReportDelayMicroseconds(unsigned microseconds) {
    g_settings.reportDelayMicroseconds.store(microseconds);
}

unsigned MaxConcurrentReports() { return g_settings.maxReportsInside.load(); }

// Lets a test compare the reference recorded by LogMessage with this address.
const void* LogReferenceAddress() { return &CoreLogReference; }

}  // namespace zulcore_double
