/*
 * Checks the triangles that FillTriangles makes for a partly filled image, and the clamping in
 * Image::SetFillAmount. The triangles lie in a unit square, so their total area equals the filled
 * fraction. Area tests how much is filled and Covers tests where, since a fill from the wrong side
 * would have the right area.
 */
#include "host/ui/Image.h"
#include "host/ui/tests/UiTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

namespace Host::Ui {
namespace {

// Sums half the absolute cross product per triangle, so the winding does not matter. (0,0), (1,0),
// (1,1) gives |1*1 - 1*0| / 2 = 0.5. Overlapping triangles would be counted twice.
float Area(const std::vector<FillPoint>& tris) {
    float area = 0;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const FillPoint &a = tris[i], &b = tris[i + 1], &c = tris[i + 2];
        area += std::abs((b.u - a.u) * (c.v - a.v) - (c.u - a.u) * (b.v - a.v)) / 2;
    }
    return area;
}

// A point is inside when it is not on opposite sides of two edges. This works for either winding,
// and a point on an edge counts as covered.
bool Covers(const std::vector<FillPoint>& tris, float u, float v) {
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const FillPoint &a = tris[i], &b = tris[i + 1], &c = tris[i + 2];
        auto side = [&](const FillPoint& p, const FillPoint& q) {
            return (q.u - p.u) * (v - p.v) - (q.v - p.v) * (u - p.u);
        };
        float d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
        bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos))
            return true;
    }
    return false;
}

TEST(ImageFillTest, RadialFillFromTheTopClockwise) {
    using M = Image::FillMethod;
    struct Case {
        float amount;
        float area;
    };
    // Out-of-range amounts are clamped: below 0 draws nothing, above 1 the whole ring.
    for (Case c : {Case{0, 0}, Case{0.25f, 0.25f}, Case{0.5f, 0.5f}, Case{1, 1}, Case{-0.5f, 0},
                   Case{1.7f, 1}, Case{NAN, 0}}) {
        // Origin 2 starts the sweep at the top. NaN is expected to draw nothing, like 0.
        auto tris = FillTriangles(M::Radial360, 2, true, c.amount);
        EXPECT_NEAR(Area(tris), c.area, 1e-4) << c.amount;
    }
    // The points are the centres of the square's quadrants, with v growing upwards. A quarter turn
    // clockwise from the top fills only the top right one.
    auto quarter = FillTriangles(M::Radial360, 2, true, 0.25f);
    EXPECT_TRUE(Covers(quarter, 0.75f, 0.75f));  // top right: swept first
    EXPECT_FALSE(Covers(quarter, 0.25f, 0.75f)); // top left: swept last
    EXPECT_FALSE(Covers(quarter, 0.75f, 0.25f));
    auto anticlockwise = FillTriangles(M::Radial360, 2, false, 0.25f);
    EXPECT_TRUE(Covers(anticlockwise, 0.25f, 0.75f));
    // Stronger than a zero area: no triangles at all may be produced.
    EXPECT_TRUE(FillTriangles(M::Radial360, 2, true, 0).empty());
}

TEST(ImageFillTest, HorizontalFillAndClampedAmount) {
    // Origin 0 fills u from 0 to 0.3, so 0.1 is covered and 0.5 is not. Origin 1 fills from the
    // right edge, 0.7 to 1.
    auto left = FillTriangles(Image::FillMethod::Horizontal, 0, true, 0.3f);
    EXPECT_NEAR(Area(left), 0.3f, 1e-5);
    EXPECT_TRUE(Covers(left, 0.1f, 0.5f));
    EXPECT_FALSE(Covers(left, 0.5f, 0.5f));
    auto right = FillTriangles(Image::FillMethod::Horizontal, 1, true, 0.3f);
    EXPECT_TRUE(Covers(right, 0.9f, 0.5f));

    Testing::UiFixture ui;
    auto& image = *ui.Box("Ring", {}, {100, 100}).GetComponent<Image>();
    image.SetFillAmount(1.5f);
    // Exact comparison is fine here, as 0, 0.25 and 1 have exact float values.
    EXPECT_EQ(image.fillAmount(), 1.0f);
    image.SetFillAmount(-2);
    EXPECT_EQ(image.fillAmount(), 0.0f);
    image.SetFillAmount(0.25f);
    EXPECT_EQ(image.fillAmount(), 0.25f);
}

} // namespace
} // namespace Host::Ui
