// SPDX-License-Identifier: MIT
// A zulcore.dll that puts the test double's recorder in front of the real
// core, so that the tests written against the double run over the real
// core's conversions unchanged. Each operation goes to the recorder first,
// which notes the call as the double does and returns what a test set for
// it; a nonzero result stands, and the real core is not called. Otherwise
// the real core does the work on the caller's buffers and its status is
// returned. The recorder converts into a buffer of its own, so that nothing
// it writes can stand in for what the real core failed to write.
//
// The library sees the recorder's handles (the ones the tests expect); the
// tee passes the real core the handles the real core gave. Both stand in
// this folder under names of their own: zulcore_recorder.dll, the double
// built again, and zulcore_real.dll, a copy of the real core.
#include <windows.h>

#include <zulcore.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

struct Core {
    decltype(&CoreTraceRegister) traceRegister;
    decltype(&CoreTraceUnregister) traceUnregister;
    decltype(&CoreTraceEntry) traceEntry;
    decltype(&CoreTraceExit) traceExit;
    decltype(&CoreLogMessage) logMessage;
    decltype(&CoreConverterCreate) converterCreate;
    decltype(&CoreNarrowToWide) narrowToWide;
    decltype(&CoreWideToNarrowCounted) wideToNarrowCounted;
    decltype(&CoreWideToNarrow) wideToNarrow;
    const void* logReference;
};

template <typename Function>
void Resolve(HMODULE module, const char* name, Function& function) {
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    if (function == nullptr) {
        std::abort();  // a tee without its halves tests nothing
    }
}

Core Load(const wchar_t* file) {
    const HMODULE module = LoadLibraryW(file);
    if (module == nullptr) {
        std::abort();
    }
    Core core{};
    Resolve(module, "CoreTraceRegister", core.traceRegister);
    Resolve(module, "CoreTraceUnregister", core.traceUnregister);
    Resolve(module, "CoreTraceEntry", core.traceEntry);
    Resolve(module, "CoreTraceExit", core.traceExit);
    Resolve(module, "CoreLogMessage", core.logMessage);
    Resolve(module, "CoreConverterCreate", core.converterCreate);
    Resolve(module, "CoreNarrowToWide", core.narrowToWide);
    Resolve(module, "CoreWideToNarrowCounted", core.wideToNarrowCounted);
    Resolve(module, "CoreWideToNarrow", core.wideToNarrow);
    core.logReference = reinterpret_cast<const void*>(GetProcAddress(module, "CoreLogReference"));
    if (core.logReference == nullptr) {
        std::abort();
    }
    return core;
}

// Loaded once, at the first call: the library makes it from its own
// start-up, after this DLL's.
const Core& Recorder() {
    static const Core core = Load(L"zulcore_recorder.dll");
    return core;
}

const Core& Real() {
    static const Core core = Load(L"zulcore_real.dll");
    return core;
}

// One registration and one converter: the handles the recorder gave the
// library, and the real core's for them. Any other handle passes unchanged,
// so that a wrong one stays wrong.
std::atomic<std::uintptr_t> g_givenTrace{0};
std::atomic<std::uintptr_t> g_realTrace{0};
std::atomic<std::uint32_t> g_givenConverter{ZULCORE_INVALID_CONVERTER};
std::atomic<std::uint32_t> g_realConverter{ZULCORE_INVALID_CONVERTER};

std::uintptr_t RealTrace(std::uintptr_t handle) {
    return handle == g_givenTrace.load() ? g_realTrace.load() : handle;
}

std::uint32_t RealConverter(std::uint32_t handle) {
    return handle == g_givenConverter.load() ? g_realConverter.load() : handle;
}

}  // namespace

struct CoreMessageCatalogue {
    int unused;
};

extern "C" {

const CoreMessageCatalogue CoreLogReference = {0};

ZULCORE_API uint32_t CoreTraceRegister(const char* product, const char* component,
                                       uintptr_t* handle) {
    if (const uint32_t set = Recorder().traceRegister(product, component, handle); set != 0) {
        return set;
    }
    uintptr_t real = 0;
    const uint32_t status = Real().traceRegister(product, component, &real);
    g_realTrace.store(real);
    g_givenTrace.store(*handle);
    return status;
}

ZULCORE_API uint32_t CoreTraceUnregister(uintptr_t handle) {
    if (const uint32_t set = Recorder().traceUnregister(handle); set != 0) {
        return set;
    }
    return Real().traceUnregister(RealTrace(handle));
}

ZULCORE_API uint32_t CoreTraceEntry(uintptr_t handle, uint8_t id, const char* text,
                                    uint32_t value) {
    if (const uint32_t set = Recorder().traceEntry(handle, id, text, value); set != 0) {
        return set;
    }
    return Real().traceEntry(RealTrace(handle), id, text, value);
}

ZULCORE_API uint32_t CoreTraceExit(uintptr_t handle, uint8_t id, const char* text, uint32_t value) {
    if (const uint32_t set = Recorder().traceExit(handle, id, text, value); set != 0) {
        return set;
    }
    return Real().traceExit(RealTrace(handle), id, text, value);
}

// The library passes this DLL's catalogue; each half is given its own.
ZULCORE_API uint32_t CoreLogMessage(uint32_t severity, const CoreComponentDescriptor* component,
                                    const void* reference, uint32_t message, uint32_t insertCount,
                                    uintptr_t insert1, uintptr_t insert2, uintptr_t insert3,
                                    uintptr_t insert4, uintptr_t insert5, uint32_t flags) {
    const bool ours = reference == &CoreLogReference;
    if (const uint32_t set = Recorder().logMessage(
            severity, component, ours ? Recorder().logReference : reference, message, insertCount,
            insert1, insert2, insert3, insert4, insert5, flags);
        set != 0) {
        return set;
    }
    return Real().logMessage(severity, component, ours ? Real().logReference : reference, message,
                             insertCount, insert1, insert2, insert3, insert4, insert5, flags);
}

// On the real core's failure the caller's handle is left as it was.
ZULCORE_API uint32_t CoreConverterCreate(uint32_t* handle, uint32_t options) {
    if (handle == nullptr) {
        return ZULCORE_ERR_INVALID_ARGUMENT;
    }
    const uint32_t before = *handle;
    if (const uint32_t set = Recorder().converterCreate(handle, options); set != 0) {
        return set;
    }
    uint32_t real = ZULCORE_INVALID_CONVERTER;
    const uint32_t status = Real().converterCreate(&real, options);
    if (status != ZULCORE_OK) {
        *handle = before;
        return status;
    }
    g_realConverter.store(real);
    g_givenConverter.store(*handle);
    return status;
}

// The recorder also refuses a target with less than one unit or byte for
// each character; the library never gives one that small.
ZULCORE_API uint32_t CoreNarrowToWide(uint32_t handle, const char* source, uint32_t sourceBytes,
                                      CoreWideChar* target, uint32_t targetUnits, uint32_t* state,
                                      void* reserved) {
    std::vector<CoreWideChar> recorded(targetUnits);
    uint32_t recordedState = state == nullptr ? 0 : *state;
    if (const uint32_t set =
            Recorder().narrowToWide(handle, source, sourceBytes, recorded.data(), targetUnits,
                                    state == nullptr ? nullptr : &recordedState, reserved);
        set != 0) {
        return set;
    }
    return Real().narrowToWide(RealConverter(handle), source, sourceBytes, target, targetUnits,
                               state, reserved);
}

ZULCORE_API uint32_t CoreWideToNarrowCounted(uint32_t handle, const CoreWideChar* source,
                                             uint32_t sourceUnits, uint32_t targetBytes,
                                             char* target, void* reserved) {
    std::vector<char> recorded(targetBytes);
    if (const uint32_t set = Recorder().wideToNarrowCounted(handle, source, sourceUnits,
                                                            targetBytes, recorded.data(), reserved);
        set != 0) {
        return set;
    }
    return Real().wideToNarrowCounted(RealConverter(handle), source, sourceUnits, targetBytes,
                                      target, reserved);
}

ZULCORE_API uint32_t CoreWideToNarrow(uint32_t handle, const CoreWideChar* source,
                                      uint32_t targetBytes, char* target, void* reserved) {
    std::vector<char> recorded(targetBytes);
    if (const uint32_t set =
            Recorder().wideToNarrow(handle, source, targetBytes, recorded.data(), reserved);
        set != 0) {
        return set;
    }
    return Real().wideToNarrow(RealConverter(handle), source, targetBytes, target, reserved);
}

}  // extern "C"
