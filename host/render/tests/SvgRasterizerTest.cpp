/*
 * Rasterises small inline SVGs and reads single pixels back to check scale, channel order and
 * alpha, then builds a sprite from the same text.
 */
#include "host/render/SvgRasterizer.h"

#include "host/ui/Sprite.h"

#include <gtest/gtest.h>

namespace Host::Render {
namespace {

TEST(SvgRasterizerTest, RendersAtTheAskedSizeWithStraightAlpha) {
    const std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" data-border="1 2 3 4">
        <rect width="10" height="10" fill="#ff0000"/><rect x="10" width="10" height="10" fill="#0000ff" fill-opacity="0.5"/></svg>)";
    auto size = SvgIntrinsicSize(svg);
    ASSERT_TRUE(size);
    EXPECT_FLOAT_EQ(size->width, 20);
    EXPECT_FLOAT_EQ(size->height, 10);
    auto bmp = RasterizeSvg(svg, 40, 20); // twice the natural size
    ASSERT_TRUE(bmp);
    ASSERT_EQ(bmp->width, 40);
    ASSERT_EQ(bmp->height, 20);
    // First byte of a pixel in rows of 40: px(30, 10) starts at (10 * 40 + 30) * 4 = 1720.
    auto px = [&](int x, int y) { return &bmp->rgba[(static_cast<size_t>(y) * 40 + x) * 4]; };
    // At twice the size red covers x 0 to 19 and blue 20 to 39, so both samples lie well away from
    // the edges.
    EXPECT_EQ(px(5, 10)[0], 255);
    EXPECT_EQ(px(5, 10)[3], 255);
    // Half-transparent blue stays full blue with half alpha (not premultiplied).
    EXPECT_EQ(px(30, 10)[2], 255);
    // Half of 255 is 127.5; the tolerance accepts either rounding.
    EXPECT_NEAR(px(30, 10)[3], 128, 1);

    auto sprite = Ui::Sprite::FromSvg("x", "Art/x", svg);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->Size(), (Vec2{20, 10}));
    // The first number of data-border is the left side, the last one the top.
    EXPECT_EQ(sprite->Border().left, 1);
    EXPECT_EQ(sprite->Border().top, 4);
}

TEST(SvgRasterizerTest, RefusesWhatIsNotAnSvg) {
    EXPECT_FALSE(RasterizeSvg("not svg", 10, 10));
    // A proper SVG this time, refused for its zero width.
    EXPECT_FALSE(RasterizeSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>)", 0, 10));
    EXPECT_EQ(Ui::Sprite::FromSvg("x", "x", "<html/>"), nullptr);
}

} // namespace
} // namespace Host::Render
