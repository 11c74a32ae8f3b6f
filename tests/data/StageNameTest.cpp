/*
 * Tables of inputs and expected names for the two stage name helpers.
 */
#include <gtest/gtest.h>

#include "data/StageName.h"

// The last "-1" goes with whatever follows it: "B-12.x" gives "B.", "a-1-1.x" loses one part, and
// "C-2.x" keeps its number.
TEST(StageNameTest, WorldStageBaseName) {
    const struct {
        const char* file;
        const char* base;
    } cases[] = {
        {"A-1.stg4", "A."},  {"A.stg4", "A."},   {"A", "A."},         {"B-12.x", "B."},
        {"C-2.x", "C-2."},   {"a-1-1.x", "a-1."}, {"st.d\\A", "st.d\\A."}, {"-1", "."},
    };
    for (const auto& c : cases) EXPECT_EQ(WorldStageBaseName(c.file), c.base) << c.file;
}

// The suffix goes before a final dot. The number is padded to three digits, the value is not.
TEST(StageNameTest, AddVariationSuffix) {
    const struct {
        const char* text;
        int on, varNo, varValue;
        const char* result;
    } cases[] = {
        {"A.", 1, 5, 3, "A_c005_3."},      {"A.", 1, 1000, -3, "A_c1000_-3."}, {"A", 1, 5, 3, "A_c005_3"},
        {"A.", 0, 5, 3, "A."},             {"", 1, 0, 0, "_c000_0"},           {".", 1, 12, 7, "_c012_7."},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        AddVariationSuffix(text, c.on, c.varNo, c.varValue);
        EXPECT_EQ(text, c.result) << c.text;
    }
}
