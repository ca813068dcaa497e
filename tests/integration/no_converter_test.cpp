// SPDX-License-Identifier: MIT
// The library's objects over the real zulcore with the module state as it is
// when the load-time calls wrote nothing: no trace registration, and the
// converter handle still 65535, as after a failed CoreConverterCreate. The
// narrow functions work as ever; the wide ones pass on the core's refusal of
// the handle.
#include <zulcore.h>
#include <zuldt.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frame/module_state.h"
#include "support/bytes.h"

namespace {

using zuldt_test::Bytes;

TEST(WithoutConverter, TheHandleIsTheOneNoConverterHas) {
    EXPECT_EQ(zuldt::g_moduleState.ConverterHandle, ZULCORE_INVALID_CONVERTER);
}

TEST(WithoutConverter, NarrowFunctionsWorkAsBefore) {
    zuldt::g_moduleState.DecimalSeparator = ',';
    unsigned char packed[3] = {0xEE, 0xEE, 0xEE};
    EXPECT_EQ(zulDT_ASCIIToPacked(packed, "-123,4", 3, 1), DT_OK);
    EXPECT_EQ(std::vector<unsigned char>(packed, packed + 3), Bytes("01 23 4D"));
    char text[8] = {};
    EXPECT_EQ(zulDT_Bin2ToASCII6(text, Bytes("80 00").data()), DT_OK);
    EXPECT_EQ(std::string(text, 6), "-32768");
}

TEST(WithoutConverter, WideFunctionsPassOnTheInvalidHandle) {
    zuldt::g_moduleState.DecimalSeparator = ',';
    const std::vector<unsigned char> bin2 = Bytes("00 07");
    const std::vector<unsigned char> bin4 = Bytes("00 00 00 0C");
    const std::vector<unsigned char> packed = Bytes("12 34 5D");
    const std::vector<unsigned char> zoned = Bytes("F1 F2 D3");
    struct Case {
        const char* name;
        std::function<DataTransformStatus(unsigned char*)> call;
        std::string narrowText;  // what an output function's counterpart leaves
    };
    const Case cases[] = {
        {"Bin2ToWide6",
         [&](unsigned char* t) {
             return zulDT_Bin2ToWide6(reinterpret_cast<DataTransformWideChar*>(t), bin2.data());
         },
         "000007"},
        {"Bin4ToWide11",
         [&](unsigned char* t) {
             return zulDT_Bin4ToWide11(reinterpret_cast<DataTransformWideChar*>(t), bin4.data());
         },
         "00000000012"},
        {"HexToWide",
         [&](unsigned char* t) {
             return zulDT_HexToWide(reinterpret_cast<DataTransformWideChar*>(t), packed.data(), 3);
         },
         "12345D"},
        {"PackedToWide",
         [&](unsigned char* t) {
             return zulDT_PackedToWide(reinterpret_cast<DataTransformWideChar*>(t), packed.data(),
                                       3, 2);
         },
         "-123,45"},
        {"ZonedToWide",
         [&](unsigned char* t) {
             return zulDT_ZonedToWide(reinterpret_cast<DataTransformWideChar*>(t), zoned.data(), 3,
                                      1);
         },
         "-12,3"},
        {"Wide6ToBin2", [](unsigned char* t) { return zulDT_Wide6ToBin2(t, u"-00012"); }, ""},
        {"Wide11ToBin4", [](unsigned char* t) { return zulDT_Wide11ToBin4(t, u"00000000012"); },
         ""},
        {"WideToHex", [](unsigned char* t) { return zulDT_WideToHex(t, u"0a1B", 2); }, ""},
        {"WideToPacked", [](unsigned char* t) { return zulDT_WideToPacked(t, u"-123,45", 4, 2); },
         ""},
        {"WideToZoned", [](unsigned char* t) { return zulDT_WideToZoned(t, u"-123,45", 6, 2); },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> target(32, 0xEE);
        EXPECT_EQ(c.call(target.data()), ZULCORE_ERR_INVALID_HANDLE);
        // An input function stops before its counterpart: the target is
        // untouched. An output function's counterpart has run.
        std::vector<unsigned char> expected(32, 0xEE);
        std::copy(c.narrowText.begin(), c.narrowText.end(), expected.begin());
        EXPECT_EQ(target, expected);
    }
}

}  // namespace
