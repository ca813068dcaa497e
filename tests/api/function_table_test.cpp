// SPDX-License-Identifier: MIT
// The test table of the exported functions is complete: its names are the
// library's export list, no more and no fewer, each once. The list is the
// one the export test holds the built library to.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "exported_names.h"
#include "support/function_table.h"

namespace {

TEST(FunctionTable, NamesExactlyTheExportedFunctions) {
    std::vector<std::string> exported(std::begin(zuldt_test::kExportedNames),
                                      std::end(zuldt_test::kExportedNames));
    std::vector<std::string> tabled;
    for (const zuldt_test::ExportedFunction& function : zuldt_test::ExportedFunctions()) {
        tabled.push_back(std::string("zulDT_") + function.name);
    }
    std::sort(exported.begin(), exported.end());
    std::sort(tabled.begin(), tabled.end());
    EXPECT_EQ(tabled, exported);
}

}  // namespace
