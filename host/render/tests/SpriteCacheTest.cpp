/*
 * Checks the on-disk cache of rasterised SVGs, first by calling SpriteCache directly and then
 * through a Renderer pointed at the same kind of folder. Each test works in a folder of its own,
 * cleared before use and removed at the end. An entry is looked up by the SVG text and the pixel
 * size together, so the tests vary one of these at a time or alter the file that EntryPath names.
 * The last test tells a cache hit from a fresh rasterisation by planting pixels that the SVG could
 * not produce.
 */
#include "host/render/SpriteCache.h"

#include "host/render/Renderer.h"
#include "host/render/tests/GallerySupport.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Sprite.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace Host::Render {
namespace {

// Filled with pure red, so another colour in the painted picture can only have come from a cache
// entry.
const std::string kSquare = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                            R"(<rect width="10" height="10" fill="#ff0000"/></svg>)";

// The process id keeps parallel test runs apart, and remove_all clears what an earlier process
// with the same id may have left. The folder is not created here, so the cache is handed a path
// that does not exist yet.
std::filesystem::path FreshFolder(const std::string& name) {
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("zorvex-sprite-cache-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    return folder;
}

// Opaque pixels of four bytes each, so a 4 by 3 bitmap holds 48 bytes.
Bitmap Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    Bitmap bmp{w, h, {}};
    for (int i = 0; i < w * h; ++i)
        bmp.rgba.insert(bmp.rgba.end(), {r, g, b, 255});
    return bmp;
}

TEST(SpriteCacheTest, AnEntryIsReadBackOnlyForItsDocumentAndSize) {
    const std::filesystem::path folder = FreshFolder("roundtrip");
    SpriteCache cache(folder);
    EXPECT_FALSE(cache.Load(kSquare, 4, 3));
    const Bitmap stored = Solid(4, 3, 1, 2, 3);
    ASSERT_TRUE(cache.Store(kSquare, stored));
    auto loaded = cache.Load(kSquare, 4, 3);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->rgba, stored.rgba);
    // Twelve pixels again but with the sides swapped: width and height must each match, not just
    // the area.
    EXPECT_FALSE(cache.Load(kSquare, 3, 4));
    // One trailing space makes a different document, even though it would draw the same picture.
    EXPECT_FALSE(cache.Load(kSquare + " ", 4, 3));
    // Another instance over the same folder (the next run) finds it too.
    EXPECT_TRUE(SpriteCache(folder).Load(kSquare, 4, 3));
    std::filesystem::remove_all(folder);
}

// Damaged or foreign entries are ignored, and storing again repairs them.
TEST(SpriteCacheTest, DamagedEntriesAreIgnoredAndRewritten) {
    const std::filesystem::path folder = FreshFolder("damaged");
    SpriteCache cache(folder);
    const Bitmap stored = Solid(4, 3, 9, 8, 7);
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> damage;
    };
    const std::vector<Case> cases = {
        {"truncated", [](const std::filesystem::path& p) { std::filesystem::resize_file(p, 40); }},
        {"too long", [](const std::filesystem::path& p) { std::ofstream(p, std::ios::app) << "x"; }},
        {"empty", [](const std::filesystem::path& p) { std::filesystem::resize_file(p, 0); }},
        {"garbage",
         [](const std::filesystem::path& p) { std::ofstream(p, std::ios::trunc) << std::string(72, 'g'); }},
        {"another document's entry",
         [&](const std::filesystem::path& p) {
             // A well-formed entry of the same 4 by 3 size, copied to the path of kSquare. The
             // path and the size both fit, so Load can refuse it only by what the file holds.
             SpriteCache other(folder / "other");
             ASSERT_TRUE(other.Store("<svg/>", stored));
             std::filesystem::copy_file(other.EntryPath("<svg/>", 4, 3), p,
                                        std::filesystem::copy_options::overwrite_existing);
         }},
    };
    for (const Case& c : cases) {
        // Puts a good entry in place first, so that the miss after the damage is due to the damage
        // alone.
        ASSERT_TRUE(cache.Store(kSquare, stored)) << c.what;
        c.damage(cache.EntryPath(kSquare, 4, 3));
        EXPECT_FALSE(cache.Load(kSquare, 4, 3)) << c.what;
        ASSERT_TRUE(cache.Store(kSquare, stored)) << c.what;
        EXPECT_TRUE(cache.Load(kSquare, 4, 3)) << c.what;
    }
    std::filesystem::remove_all(folder);
}

// The renderer writes what it rasterises, and a later renderer paints from the entry.
TEST(SpriteCacheTest, TheRendererPaintsFromTheCacheOfAnEarlierRun) {
    const std::filesystem::path folder = FreshFolder("renderer");
    auto runtime = Testing::MakeRuntime();
    Testing::CreatePicture(Testing::CreateCanvas(), "Picture", {100, 100},
                           Ui::Sprite::FromSvg("square", "square", kSquare));
    RendererOptions options;
    options.offscreen = true;
    options.overlay = false;
    options.spriteCache = folder;
    // Makes a new renderer on each call, so the second call cannot reuse what the first renderer
    // held in memory.
    auto pixelAtCentre = [&] {
        auto renderer = Renderer::Create(options);
        renderer->RenderFrame();
        int w = 0, h = 0;
        std::vector<uint8_t> px;
        EXPECT_TRUE(renderer->ReadPixels(w, h, px));
        // Index of the red byte of the centre pixel. In a frame of 200 by 100 it is (50 * 200 +
        // 100) * 4 = 40400; the three bytes from there are returned, without alpha.
        const size_t at = (static_cast<size_t>(h / 2) * w + w / 2) * 4;
        return std::vector<uint8_t>(px.begin() + static_cast<long>(at),
                                    px.begin() + static_cast<long>(at) + 3);
    };
    EXPECT_EQ(pixelAtCentre(), (std::vector<uint8_t>{255, 0, 0}));
    SpriteCache cache(folder);
    // The document is 10 by 10 but the entry is found at 100 by 100, the size at which the picture
    // is drawn.
    ASSERT_TRUE(cache.Load(kSquare, 100, 100));
    // The entry is what the next run paints: made blue here, it shows blue.
    ASSERT_TRUE(cache.Store(kSquare, Solid(100, 100, 0, 0, 255)));
    EXPECT_EQ(pixelAtCentre(), (std::vector<uint8_t>{0, 0, 255}));
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace Host::Render
