/*
 * Checks the avatar picture code from link text to pixels: which strings count as web links, what
 * kind and size a header declares, and when bytes become a sprite. The inputs are made in memory,
 * as hand-written header bytes for PNG, GIF and JPEG and as whole PNGs where pixels matter.
 * PngHeader serves both the header tests and the decode tests, because it can declare a size with
 * no picture data behind it.
 */
#include "ui/profile/AvatarImage.h"

#include "ui/profile/tests/ProfileTestImages.h"

#include <gtest/gtest.h>

namespace {

// Takes ints because byte values above 127, such as 0x89, would be a narrowing error in a braced
// list of signed chars.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) {
        out += static_cast<char>(v);
    }
    return out;
}

// A PNG signature and IHDR chunk declaring the size, with nothing after it.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
    std::string out = Bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'});
    for (std::uint32_t v : {width, height}) {
        // PNG stores sizes with the high byte first: 300 becomes 0, 0, 1, 44.
        out += Bytes({static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 255),
                      static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255)});
    }
    return out + Bytes({8, 6, 0, 0, 0});
}

TEST(AvatarImageTest, OnlyWebLinksAreImageUrls) {
    const std::pair<const char*, bool> cases[] = {
        {"http://127.0.0.1/a.png", true},
        {"HTTPS://example.org/p?s=1", true},
        {"https://", true},
        {"7", false},
        {"", false},
        {"file:///etc/passwd", false},
        {"ftp://x/y.png", false},
        {" http://x/y", false},
        {"httpx://x", false},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(AvatarImage::IsImageUrl(text), expected) << text;
    }
}

TEST(AvatarImageTest, HeadersGiveKindAndSize) {
    using AvatarImage::Kind;
    const auto png = AvatarImage::ReadHeader(PngHeader(300, 200));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->kind, Kind::Png);
    EXPECT_EQ(png->width, 300);
    EXPECT_EQ(png->height, 200);

    // GIF stores sizes with the low byte first: 0x40, 0x01 is 64 + 256 = 320.
    const auto gif = AvatarImage::ReadHeader("GIF89a" + Bytes({0x40, 0x01, 0xF0, 0x00, 0}));
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->kind, Kind::Gif);
    EXPECT_EQ(gif->width, 320);
    EXPECT_EQ(gif->height, 240);

    // SOI, an APP0 segment of 16 bytes, a fill byte, then SOF2 (progressive) with height 480 and width 640.
    std::string jpeg = Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10});
    // The segment length 0x0010 counts its own two bytes, so 14 bytes of content follow.
    jpeg += std::string(14, 'j');
    jpeg += Bytes({0xFF, 0xFF, 0xC2, 0x00, 0x11, 0x08, 0x01, 0xE0, 0x02, 0x80, 0x03});
    const auto jpg = AvatarImage::ReadHeader(jpeg);
    ASSERT_TRUE(jpg);
    EXPECT_EQ(jpg->kind, Kind::Jpeg);
    EXPECT_EQ(jpg->width, 640);
    EXPECT_EQ(jpg->height, 480);

    // The PNG cut at 20 bytes still has its width but not its height. The first JPEG reaches its
    // scan marker (0xDA) without a frame header, and the second declares a segment that runs past
    // the end.
    for (const std::string& bad :
         {std::string(), std::string("BM6\0\0\0", 6), PngHeader(1, 1).substr(0, 20), std::string("GIF87"),
          Bytes({0xFF, 0xD8, 0xFF, 0xDA, 0, 2}), Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xFF})}) {
        EXPECT_FALSE(AvatarImage::ReadHeader(bad)) << bad.size() << " bytes";
    }
}

TEST(AvatarImageTest, PngBecomesARasterSpriteOfItsSizeWithItsPixels) {
    const Host::Ui::SpritePtr sprite = AvatarImage::Decode(ProfileTestImages::RedBluePng(8, 4));
    ASSERT_TRUE(sprite);
    ASSERT_TRUE(sprite->IsRaster());
    EXPECT_EQ(sprite->Size().x, 8);
    EXPECT_EQ(sprite->Size().y, 4);
    ASSERT_EQ(sprite->PixelWidth(), 8);
    ASSERT_EQ(sprite->PixelHeight(), 4);
    // The left half red, the right half blue, opaque.
    auto pixel = [&](int x, int y) { return &sprite->Pixels()[static_cast<std::size_t>((y * 8 + x) * 4)]; };
    // Four bytes a pixel, red first: pixel (1, 2) starts at byte (2 * 8 + 1) * 4 = 68.
    EXPECT_GT(pixel(1, 2)[0], 200);
    EXPECT_LT(pixel(1, 2)[2], 50);
    EXPECT_LT(pixel(6, 2)[0], 50);
    EXPECT_GT(pixel(6, 2)[2], 200);
    EXPECT_EQ(pixel(6, 2)[3], 255);
}

TEST(AvatarImageTest, UnusableBytesGiveNoSprite) {
    const std::string good = ProfileTestImages::RedBluePng(4, 4);
    std::string corrupt = good;
    // The first 33 bytes are the signature (8) and the complete IHDR chunk (25). They stay intact,
    // so the header still reads well and the failure has to come from decoding.
    for (std::size_t i = 33; i < corrupt.size(); ++i) {
        corrupt[i] = static_cast<char>(0x5A);
    }
    const std::string cases[] = {"", "<html>not found</html>", good.substr(0, 40), corrupt,
                                 // A header declaring a picture too large to decode, and one of no size.
                                 PngHeader(AvatarImage::kMaxSide + 1, 10),
                                 PngHeader(0xFFFFFFFFu, 0xFFFFFFFFu), PngHeader(0, 5),
                                 // An SVG document is not an accepted picture.
                                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>"};
    for (const std::string& bytes : cases) {
        EXPECT_FALSE(AvatarImage::Decode(bytes)) << bytes.size() << " bytes";
    }
}

} // namespace
