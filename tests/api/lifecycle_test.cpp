// SPDX-License-Identifier: MIT
// Loading and unloading the shared library, with the double in the core's
// place: registration and separator first, then the converter; at unload
// the registration is handed back. The library is opened at run time
// (dlopen, or LoadLibrary on Windows) so that the test sees both ends.
#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/zulcore_double.h"

namespace {

using zulcore_double::Operation;

using Bin2ToBin2Function = std::uint32_t (*)(unsigned char*, const unsigned char*);

// On Windows the library is named without a folder, so that the loader
// takes the copy beside this program, which imports the double beside it.
#if defined(_WIN32)
using Library = HMODULE;
const char* const kLibraryName = "zuldt.dll";
Library OpenLibrary() { return LoadLibraryA(kLibraryName); }
bool IsLoaded() { return GetModuleHandleA(kLibraryName) != nullptr; }
bool CloseLibrary(Library library) { return FreeLibrary(library) != 0; }
std::string LastError() { return "error " + std::to_string(GetLastError()); }
Bin2ToBin2Function FindSwap(Library library) {
    return reinterpret_cast<Bin2ToBin2Function>(
        reinterpret_cast<void*>(GetProcAddress(library, "zulDT_Bin2ToBin2")));
}
#else
using Library = void*;
Library OpenLibrary() { return dlopen(ZULDT_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL); }
bool IsLoaded() { return dlopen(ZULDT_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD) != nullptr; }
bool CloseLibrary(Library library) { return dlclose(library) == 0; }
std::string LastError() { return dlerror(); }
Bin2ToBin2Function FindSwap(Library library) {
    return reinterpret_cast<Bin2ToBin2Function>(dlsym(library, "zulDT_Bin2ToBin2"));
}
#endif

std::vector<Operation> OperationsOf(const std::vector<zulcore_double::Call>& calls) {
    std::vector<Operation> operations;
    for (const zulcore_double::Call& call : calls) {
        operations.push_back(call.operation);
    }
    return operations;
}

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        zulcore_double::Reset();
        ASSERT_FALSE(IsLoaded()) << "the library was loaded before the test";
    }
    void TearDown() override { zulcore_double::Reset(); }

    static Library Open() {
        Library library = OpenLibrary();
        EXPECT_NE(library, nullptr) << LastError();
        return library;
    }

    static void Close(Library library) {
        ASSERT_TRUE(CloseLibrary(library));
        ASSERT_FALSE(IsLoaded()) << "the library stayed loaded after it was closed";
    }
};

TEST_F(Lifecycle, LoadRegistersThenCreatesTheConverterAndUnloadUnregisters) {
    zulcore_double::SetHandlesToGive(0x1234, 3);
    Library library = Open();
    ASSERT_NE(library, nullptr);

    std::vector<zulcore_double::Call> calls = zulcore_double::Calls();
    ASSERT_EQ(OperationsOf(calls),
              (std::vector<Operation>{Operation::TraceRegister, Operation::ConverterCreate}));
    EXPECT_EQ(calls[0].text, "Tavrine/Data Transforms");
    EXPECT_EQ(calls[1].value, 0U) << "converter options";

    // Ready: the records carry the handle that registration filled in.
    const Bin2ToBin2Function swap = FindSwap(library);
    ASSERT_NE(swap, nullptr);
    const unsigned char source[2] = {1, 2};
    unsigned char target[2] = {};
    EXPECT_EQ(swap(target, source), 0U);
    calls = zulcore_double::Calls();
    ASSERT_EQ(calls.size(), 4U);
    EXPECT_EQ(calls[2].traceHandle, 0x1234U);
    EXPECT_EQ(calls[3].traceHandle, 0x1234U);

    zulcore_double::Reset();
    Close(library);
    calls = zulcore_double::Calls();
    ASSERT_EQ(OperationsOf(calls), (std::vector<Operation>{Operation::TraceUnregister}));
    EXPECT_EQ(calls[0].traceHandle, 0x1234U);
}

// The results of the load-time calls are never tested: with both failing the
// library still loads, traces under handle 0 and converts as before.
TEST_F(Lifecycle, FailedRegistrationAndConverterCreationDoNotStopLoading) {
    zulcore_double::SetResult(Operation::TraceRegister, 0x5A430006U);
    zulcore_double::SetResult(Operation::ConverterCreate, 0x5A430005U);
    Library library = Open();
    ASSERT_NE(library, nullptr);

    const Bin2ToBin2Function swap = FindSwap(library);
    ASSERT_NE(swap, nullptr);
    const unsigned char source[2] = {0x12, 0x34};
    unsigned char target[2] = {};
    EXPECT_EQ(swap(target, source), 0U);
    EXPECT_EQ(target[0], 0x34);
    const std::vector<zulcore_double::Call> calls = zulcore_double::Calls();
    ASSERT_EQ(calls.size(), 4U);
    EXPECT_EQ(calls[2].traceHandle, 0U);

    zulcore_double::Reset();
    Close(library);
    ASSERT_EQ(zulcore_double::Calls().size(), 1U);
    EXPECT_EQ(zulcore_double::Calls()[0].traceHandle, 0U);
}

}  // namespace
