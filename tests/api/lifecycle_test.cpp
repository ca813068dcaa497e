// Loading and unloading the shared library, with the double in the core's
// place: registration and separator first, then the converter; at unload
// the registration is handed back. The library is opened with dlopen so that
// the test sees both ends.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/zulcore_double.h"

namespace {

using zulcore_double::Operation;

using Bin2ToBin2Function = std::uint32_t (*)(unsigned char*, const unsigned char*);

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
        ASSERT_EQ(dlopen(ZULDT_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr)
            << "the library was loaded before the test";
    }
    void TearDown() override { zulcore_double::Reset(); }

    static void* Open() {
        void* library = dlopen(ZULDT_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(library, nullptr) << dlerror();
        return library;
    }

    static void Close(void* library) {
        ASSERT_EQ(dlclose(library), 0);
        ASSERT_EQ(dlopen(ZULDT_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr)
            << "the library stayed loaded after dlclose";
    }
};

TEST_F(Lifecycle, LoadRegistersThenCreatesTheConverterAndUnloadUnregisters) {
    zulcore_double::SetHandlesToGive(0x1234, 3);
    void* library = Open();
    ASSERT_NE(library, nullptr);

    std::vector<zulcore_double::Call> calls = zulcore_double::Calls();
    ASSERT_EQ(OperationsOf(calls),
              (std::vector<Operation>{Operation::TraceRegister, Operation::ConverterCreate}));
    EXPECT_EQ(calls[0].text, "Tavrine/Data Transforms");
    EXPECT_EQ(calls[1].value, 0U) << "converter options";

    // Ready: the records carry the handle that registration filled in.
    auto swap = reinterpret_cast<Bin2ToBin2Function>(dlsym(library, "zulDT_Bin2ToBin2"));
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
    void* library = Open();
    ASSERT_NE(library, nullptr);

    auto swap = reinterpret_cast<Bin2ToBin2Function>(dlsym(library, "zulDT_Bin2ToBin2"));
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
