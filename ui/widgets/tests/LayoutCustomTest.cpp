/*
 * Checks where LayoutCustom puts its children, both at once through Refresh and over time through
 * FlyToRightPosition. The tests build a grid with MakeLayout, set its fields and spacing, then
 * compare the children's local positions, in child order, with the expected places. A place is its
 * column times the step along a line plus its row times the step between lines.
 */
#include "ui/widgets/LayoutCustom.h"

#include "framework/tests/FrameworkTestSupport.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"

#include <vector>

namespace {

using Talvor::Components::LayoutCustom;
using Direction = LayoutCustom::DisplayDirection;

class LayoutCustomTest : public FrameworkTest {
protected:
    LayoutCustom& MakeLayout(int children) {
        Host::GameObject& root = Host::GameObject::Create("Grid");
        LayoutCustom& layout = root.AddComponent<LayoutCustom>();
        for (int i = 0; i < children; ++i) {
            Host::GameObject& child = Host::GameObject::Create("Item" + std::to_string(i), &root.transform());
            // The start lies away from the places the tests expect, so a child that was never
            // moved fails the comparison.
            child.transform().SetLocalPosition({-500.0f, -500.0f, 0.0f});
        }
        return layout;
    }
    static std::vector<Host::Vec3> Positions(LayoutCustom& layout) {
        std::vector<Host::Vec3> out;
        for (std::size_t i = 0; i < layout.transform().childCount(); ++i) {
            out.push_back(layout.transform().GetChild(i)->localPosition());
        }
        return out;
    }
};

struct GridCase {
    // The number of places in a line before the next line starts; 0 never breaks.
    int breakAxis;
    Direction direction;
    // Each child's (column, row) in child order.
    std::vector<std::pair<int, int>> cells;
};

// With 7 children, a break of 3 and Negative, child 0 takes place 6: column 6 % 3 = 0, row 6 / 3 =
// 2, so it is expected at (0, -160, 2).
TEST_F(LayoutCustomTest, RefreshPlacesSevenChildrenAtOnce) {
    const std::vector<GridCase> cases = {
        {3, Direction::Positive, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}}},
        // Negative: the last child takes place 0.
        {3, Direction::Negative, {{0, 2}, {2, 1}, {1, 1}, {0, 1}, {2, 0}, {1, 0}, {0, 0}}},
        // No break: one single line.
        {0, Direction::Positive, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}},
        {0, Direction::Negative, {{6, 0}, {5, 0}, {4, 0}, {3, 0}, {2, 0}, {1, 0}, {0, 0}}},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE("break " + std::to_string(c.breakAxis) + " direction " +
                     std::to_string(static_cast<int>(c.direction)));
        LayoutCustom& layout = MakeLayout(7);
        layout.countBreakAxis = c.breakAxis;
        layout.displayDirection = c.direction;
        // The first three values are the step along a line, the last three the step from line to
        // line. The z step of 1 shows that the line offset is applied on that axis too.
        layout.SetSpacing(100.0f, 0.0f, 0.0f, 0.0f, -80.0f, 1.0f).Refresh();
        std::vector<Host::Vec3> expected;
        for (auto [column, row] : c.cells) {
            expected.push_back({100.0f * column, -80.0f * row, 1.0f * row});
        }
        EXPECT_EQ(Positions(layout), expected);
    }
}

TEST_F(LayoutCustomTest, SetSpacingWithThreeValuesKeepsTheLineOffset) {
    LayoutCustom& layout = MakeLayout(4);
    layout.countBreakAxis = 2;
    // The second call replaces only the step along the line. Child 3 is in column 1, row 1, so it
    // lands at (10, 50, 0), with the 50 left from the first call.
    layout.SetSpacing(0.0f, 0.0f, 0.0f, 0.0f, 50.0f, 0.0f).SetSpacing(10.0f, 0.0f, 0.0f).Refresh();
    EXPECT_EQ(Positions(layout), (std::vector<Host::Vec3>{{0, 0, 0}, {10, 0, 0}, {0, 50, 0}, {10, 50, 0}}));
    EXPECT_EQ(&layout.CachedTransform(), &layout.transform());
}

TEST_F(LayoutCustomTest, NoChildrenIsNothing) {
    LayoutCustom& layout = MakeLayout(0);
    layout.SetSpacing(10.0f, 0.0f, 0.0f).Refresh().FlyToRightPosition();
    // Gives a flight started without children some frames to run in.
    Frames(3);
    EXPECT_TRUE(Positions(layout).empty());
}

TEST_F(LayoutCustomTest, FlyToRightPositionReachesThePlacesAfterTheFlyingTime) {
    LayoutCustom& layout = MakeLayout(7);
    layout.countBreakAxis = 3;
    layout.flyingTime = 0.5f;
    layout.SetSpacing(100.0f, 0.0f, 0.0f, 0.0f, -80.0f, 0.0f);
    std::vector<Host::Vec3> targets;
    for (int k = 0; k < 7; ++k) {
        // The goals are taken before the flight starts; goal k is later compared with child k.
        targets.push_back(layout.PlacePosition(k));
    }
    layout.FlyToRightPosition();
    // Nothing jumps: the children are on their way.
    Seconds(0.25);
    // Half of the 0.5 s flight has passed, so a child may be neither at its start nor at its goal.
    std::vector<Host::Vec3> midway = Positions(layout);
    for (std::size_t i = 0; i < midway.size(); ++i) {
        EXPECT_NE(midway[i], targets[i]) << "child " << i;
        EXPECT_NE(midway[i], (Host::Vec3{-500.0f, -500.0f, 0.0f})) << "child " << i;
    }
    // 0.25 + 0.3 = 0.55 s goes past the flying time, so the places must now match exactly.
    Seconds(0.3);
    EXPECT_EQ(Positions(layout), targets);
}

TEST_F(LayoutCustomTest, TheDefaultFlyingTimeIsATenthOfASecond) {
    LayoutCustom& layout = MakeLayout(2);
    EXPECT_FLOAT_EQ(layout.flyingTime, 0.1f);
    layout.SetSpacing(30.0f, 0.0f, 0.0f).FlyToRightPosition();
    Seconds(0.15);
    EXPECT_EQ(Positions(layout), (std::vector<Host::Vec3>{{0, 0, 0}, {30, 0, 0}}));
}

} // namespace
