// SPDX-License-Identifier: MIT
// Multi-segment files in the record layer: the nesting of child segments in
// their parents' JSON lines and its budget, and the file name of a segment.
#include <string>
#include <vector>

#include "codec_test_support.h"

namespace {

using codec_test::host;
using codec_test::host_bytes;
using codec_test::layout_of;

// A parent (P), its child (C) and the child's child (G), each one byte of
// text after the id.
const char* const kFamily =
    "01 R.\n"
    "   05 SEG PIC X.\n"
    "   05 BODY.\n"
    "      10 PARENT.\n"
    "         15 P-NAME PIC X.\n"
    "      10 CHILD REDEFINES PARENT.\n"
    "         15 C-NAME PIC X.\n"
    "      10 GRANDCHILD REDEFINES PARENT.\n"
    "         15 G-NAME PIC X.\n";

zuldt::CodecOptions family_options() {
    zuldt::CodecOptions options;
    options.segments.field = "SEG";
    options.segments.alternatives = {{"PARENT", {"P"}}, {"CHILD", {"C"}}, {"GRANDCHILD", {"G"}}};
    options.segments.parents = {{"CHILD", "PARENT"}, {"GRANDCHILD", "CHILD"}};
    return options;
}

// Each record ("P1" is id P, name 1) through the codec, its object built
// from the values it holds, into the nesting.
std::string nested(const std::vector<std::string>& records, std::size_t budget = 1 << 20,
                   std::uint64_t* refused = nullptr) {
    const zuldt::RecordCodec codec(layout_of(kFamily), family_options());
    zuldt::SegmentNesting nesting(codec, budget);
    std::string out;
    zuldt::DecodedRecord record;
    std::uint64_t number = 0;
    for (const std::string& text : records) {
        ++number;
        // cp037: P C G and digits.
        const std::string bytes = host(std::string(text[0] == 'P'   ? "D7"
                                                   : text[0] == 'C' ? "C3"
                                                                    : "C7") +
                                       "F" + text[1]);
        EXPECT_TRUE(codec.decode(host_bytes(bytes), bytes.size(), number, 0, record));
        std::string object = "{";
        for (std::size_t i = 0; i < record.values.size(); ++i) {
            if (record.values[i].state == zuldt::ValueState::Present) {
                object += (object.size() > 1 ? "," : "") + codec.layout().columns[i].name + ":" +
                          std::string(record.value(i));
            }
        }
        object += "}";
        if (!nesting.add(record.alternative, number, object, out)) {
            if (refused != nullptr) {
                *refused = nesting.held_record();
            }
            return out + "refused at " + std::to_string(number);
        }
    }
    nesting.finish(out);
    return out;
}

TEST(SegmentNesting, ChildrenFollowTheirParentUntilItsLevelComesAgain) {
    struct Case {
        std::vector<std::string> records;
        const char* lines;
    };
    const Case cases[] = {
        {{"P1", "C1", "C2", "P2"},
         "{SEG:P,P-NAME:1,\"CHILD\":[{SEG:C,C-NAME:1},{SEG:C,C-NAME:2}]}\n{SEG:P,P-NAME:2}\n"},
        // A grandchild goes into its child; the next child closes it.
        {{"P1", "C1", "G1", "G2", "C2"},
         "{SEG:P,P-NAME:1,\"CHILD\":[{SEG:C,C-NAME:1,\"GRANDCHILD\":[{SEG:G,G-NAME:1},"
         "{SEG:G,G-NAME:2}]},{SEG:C,C-NAME:2}]}\n"},
        // Children without their parent before them are lines of their own;
        // a grandchild straight after a parent has no child to go into.
        {{"C1", "C2", "P1", "G1"},
         "{SEG:C,C-NAME:1}\n{SEG:C,C-NAME:2}\n{SEG:P,P-NAME:1}\n{SEG:G,G-NAME:1}\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nested(c.records), c.lines);
    }
}

TEST(SegmentNesting, AParentHoldsItsChildrenOnlyWithinTheBudget) {
    std::vector<std::string> records = {"P1"};
    for (int i = 0; i < 50; ++i) {
        records.emplace_back("C" + std::to_string(i % 10));
    }
    records.emplace_back("P2");
    std::uint64_t held = 0;
    // Each child's object is some 20 bytes: 200 bytes hold about ten.
    const std::string out = nested(records, 200, &held);
    EXPECT_EQ(out.rfind("refused at ", 0), 0U) << out;
    EXPECT_EQ(held, 1U);
    const std::uint64_t refused_at = std::stoull(out.substr(11));
    EXPECT_GT(refused_at, 5U);
    EXPECT_LT(refused_at, 15U);
    // Without the limit the same records nest whole.
    EXPECT_EQ(nested(records).find("refused"), std::string::npos);
}

TEST(SegmentOutputPath, IdsBecomeNamesThatDifferAndNameNoFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"C", "out-C.csv"},
        {"ab_-9", "out-ab_-9.csv"},
        {"", "out-%.csv"},
        {"..", "out-%2E%2E.csv"},
        {"a/b", "out-a%2Fb.csv"},
        {"%", "out-%25.csv"},
        {"X'C300'", "out-X%27C300%27.csv"},
        {"\xc3\xa9", "out-%C3%A9.csv"},
    };
    for (const auto& [id, path] : cases) {
        EXPECT_EQ(zuldt::segment_output_path("out-{segment}.csv", id), path) << id;
    }
    EXPECT_EQ(zuldt::segment_output_path("{segment}/{segment}", "C"), "C/C");
    EXPECT_TRUE(zuldt::has_segment_placeholder("a-{segment}.jsonl"));
    EXPECT_FALSE(zuldt::has_segment_placeholder("a-{segmen}.jsonl"));
}

}  // namespace
