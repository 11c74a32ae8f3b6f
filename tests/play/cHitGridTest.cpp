#include "play/cHitGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "game/objects/cChara.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

HITRECT Rect(double l, double t, double r, double b) {
    HITRECT rc;
    rc.dLeft = l;
    rc.dTop = t;
    rc.dRight = r;
    rc.dBottom = b;
    return rc;
}

// Characters with the given body rectangles, in a side list, and the grid over them.
class HitGridTest : public ::testing::Test {
protected:
    void Place(const std::vector<HITRECT>& bodies) {
        side_.clear();
        charas_ = std::vector<cChara>(bodies.size());
        for (size_t i = 0; i < bodies.size(); ++i) {
            charas_[i].m_rcBody = bodies[i];
            side_.push_back(&charas_[i]);
        }
        grid_.Build(side_, 7);
    }
    // The indices of the characters found for `rect`.
    std::vector<int> Found(const HITRECT& rect) {
        std::vector<cHitGrid::Node> nodes;
        grid_.Query(rect, nodes);
        std::vector<int> found;
        for (const cHitGrid::Node node : nodes) found.push_back(static_cast<int>(static_cast<cChara*>(*node) - charas_.data()));
        return found;
    }

    std::vector<cChara> charas_;
    cList<cCharaBase*> side_;
    cHitGrid grid_;
};

TEST_F(HitGridTest, FindsExactlyTheOverlappingRectanglesInListOrder) {
    // A crowd of 32 x 32 bodies 40 pixels apart on a row (0-31, 40-71, ...), then one body back over
    // the first three, one far away, an inverted one (right and bottom edges before the left and top)
    // spanning 200-260, one out to infinity on the right, and one with an undefined edge.
    std::vector<HITRECT> bodies;
    for (int i = 0; i < 8; ++i) bodies.push_back(Rect(40 * i, 0, 40 * i + 31, 31));
    bodies.push_back(Rect(0, 0, 100, 10));                // 8
    bodies.push_back(Rect(1e12, 1e12, 1e12 + 31, 1e12));  // 9
    bodies.push_back(Rect(260, 0, 200, -5));              // 10
    bodies.push_back(Rect(500, 0, kInf, 31));             // 11
    bodies.push_back(Rect(0, 0, kNaN, 31));               // 12
    Place(bodies);
    EXPECT_TRUE(grid_.IsCurrent(7));
    EXPECT_FALSE(grid_.IsCurrent(8));

    const struct {
        const char* name;
        HITRECT rect;
        std::vector<int> found;
    } cases[] = {
        // 16 x 16 at (36, 8): 40-71 from x 40 on; the long body 0-100 over rows 0-10.
        {"between two bodies", Rect(36, 8, 51, 23), {1, 8}},
        // Edges that only touch count: x 31 is the first body's right edge, y 31 its bottom.
        {"touching corner", Rect(31, 31, 39, 39), {0}},
        {"one pixel apart", Rect(32, 32, 39, 39), {}},
        // Over 0-160: the first five bodies and the long one, in list order though found cell by cell.
        {"wide", Rect(-50, 20, 160, 25), {0, 1, 2, 3, 4}},
        {"wide and high", Rect(-50, 5, 160, 25), {0, 1, 2, 3, 4, 8}},
        // The inverted body overlaps a rectangle within its swapped span: l 260 <= 230, false.
        {"inside the inverted span", Rect(230, -20, 235, -10), {}},
        // ... but one that reaches over both its edges does (260 <= 300, 200 >= 190, 0 <= 5, -5 >= -20),
        // as do the bodies at 160-191 to 280-311.
        {"around the inverted span", Rect(190, -20, 300, 5), {4, 5, 6, 7, 10}},
        {"far away", Rect(1e12 + 31, 1e12, 1e12 + 40, 1e12 + 40), {9}},
        {"towards infinity", Rect(1e300, 10, kInf, 10), {11}},
        {"from minus infinity", Rect(-kInf, 10, 0, 10), {0, 8}},
        {"undefined edge", Rect(kNaN, 0, 100, 31), {}},
        {"nowhere near", Rect(-1000, 500, -900, 600), {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Found(c.rect), c.found) << c.name;
}

TEST_F(HitGridTest, ANewSnapshotSeesEveryChangeToTheList) {
    // Nine 32 x 32 bodies 40 pixels apart on a row (0-31, 40-71, ..., 320-351), snapshot taken, then
    // changed and taken again under a new count of changes.
    std::vector<HITRECT> bodies;
    for (int i = 0; i < 9; ++i) bodies.push_back(Rect(40 * i, 0, 40 * i + 31, 31));
    const HITRECT all = Rect(-1000, -1000, 1000, 1000);
    auto node = [&](int place) { return std::next(side_.begin(), place); };
    const struct {
        const char* name;
        std::function<void()> change;
        HITRECT rect;
        std::vector<int> found;
    } cases[] = {
        {"nothing", [] {}, all, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"moved down", [&] { charas_[2].m_rcBody = Rect(80, 100, 111, 131); }, Rect(80, 50, 90, 140), {2}},
        // Nothing lay at x 72.5 between the bodies 40-71 and 80-111 before.
        {"moved by a fraction", [&] { charas_[2].m_rcBody.dLeft = 72.5; }, Rect(72.5, 0, 72.5, 0), {2}},
        {"erased", [&] { side_.erase(node(3)); }, all, {0, 1, 2, 4, 5, 6, 7, 8}},
        {"put back at the end", [&] { side_.erase(node(1)); side_.push_back(&charas_[1]); }, all, {0, 2, 3, 4, 5, 6, 7, 8, 1}},
        {"added", [&] { side_.push_front(&charas_[8]); }, Rect(330, 0, 330, 0), {8, 8}},
        {"edge undefined", [&] { charas_[4].m_rcBody.dBottom = kNaN; }, all, {0, 1, 2, 3, 5, 6, 7, 8}},
        // The nodes stay, their characters trade places: the body at 0-31 is now the second node's.
        {"swapped between nodes", [&] { std::swap(*node(0), *node(1)); }, Rect(0, 0, 10, 10), {0}},
    };
    for (const auto& c : cases) {
        Place(bodies);
        EXPECT_EQ(Found(all), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8})) << c.name;
        c.change();
        grid_.Build(side_, 8);
        EXPECT_TRUE(grid_.IsCurrent(8)) << c.name;
        EXPECT_EQ(Found(c.rect), c.found) << c.name;
    }
}

TEST_F(HitGridTest, FindsAcrossACrowdInListOrder) {
    // 150 bodies 8 x 8, 10 pixels apart on a row (0-7, 10-17, ..., 1490-1497). From x 625 to 1300:
    // the bodies 62 (620-627) to 130 (1300-1307), over many cells.
    std::vector<HITRECT> bodies;
    for (int i = 0; i < 150; ++i) bodies.push_back(Rect(10 * i, 0, 10 * i + 7, 7));
    Place(bodies);
    std::vector<int> expected;
    for (int i = 62; i <= 130; ++i) expected.push_back(i);
    EXPECT_EQ(Found(Rect(625, 0, 1300, 3)), expected);
    // Between two bodies, in one cell or two: none.
    EXPECT_EQ(Found(Rect(628, 0, 629, 7)), std::vector<int>{});
}

TEST_F(HitGridTest, AnEmptySideFindsNothing) {
    Place({});
    EXPECT_EQ(Found(Rect(-kInf, -kInf, kInf, kInf)), std::vector<int>{});
    Place({Rect(kNaN, kNaN, kNaN, kNaN)});
    EXPECT_EQ(Found(Rect(-kInf, -kInf, kInf, kInf)), std::vector<int>{});
}

}  // namespace
