#include <gtest/gtest.h>

#include <numeric>

#include "toolkit/panel_widths.h"

namespace {

struct Case {
    const char* what;
    std::vector<int> widths, needs;
    int total;
    std::vector<int> first;
    std::vector<int> expected;
};

const Case kCases[] = {
    {"texts that fit keep the form's widths; the last takes the rest",
     {300, 324},
     {120, 200},
     640,
     {},
     {300, 340}},
    {"a long last text takes the first panel's spare room",
     {300, 324},
     {120, 450},
     640,
     {},
     {190, 450}},
    {"a long first text widens its panel at the last one's cost",
     {300, 324},
     {420, 100},
     640,
     {},
     {420, 220}},
    {"spare room is taken from each panel in proportion to it",
     {200, 200, 0},
     {100, 50, 400},
     600,
     {},
     {120, 80, 400}},
    {"a bar narrower than the form's widths shrinks them alike",
     {300, 300, 0},
     {0, 0, 0},
     400,
     {},
     {200, 200, 0}},
    {"texts that cannot all fit: the first whole, the next gets the rest",
     {300, 324},
     {600, 200},
     640,
     {},
     {600, 40}},
    {"texts that cannot all fit: the most important whole",
     {300, 324},
     {600, 200},
     640,
     {1},
     {440, 200}},
    {"a text that does not fit leaves room to a later one that does",
     {200, 200, 0},
     {500, 400, 100},
     640,
     {},
     {500, 40, 100}},
    {"the panels left over share the rest by their needs",
     {0, 0, 0},
     {500, 400, 100},
     400,
     {2},
     {166, 134, 100}},
    {"no room at all", {300, 324}, {50, 50}, 0, {}, {0, 0}},
    {"one panel is the whole bar", {100}, {500}, 640, {}, {640}},
};

} // namespace

TEST(PanelWidths, PanelsShareTheBarSoTheirTextsFit) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::vector<int> got = toolkit::PanelWidths(c.widths, c.needs, c.total, c.first);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(std::accumulate(got.begin(), got.end(), 0), c.total);
    }
    EXPECT_TRUE(toolkit::PanelWidths({}, {}, 640).empty());
}
