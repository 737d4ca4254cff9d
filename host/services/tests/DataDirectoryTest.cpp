/*
 * Exercises choosing, creating and opening the data folder, from pure path resolution to real
 * folders on disk. Resolve turns an override and an environment into a path or nothing, Create
 * makes the missing folders and returns an error code, and Open does both and reports a path or an
 * error text. The disk tests work inside a TempDir.
 */
#include "host/services/DataDirectory.h"

#include "ServiceTestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace Host {
namespace {

using Testing::ModeOf;
using Testing::TempDir;

TEST(DataDirectoryTest, OverrideThenXdgThenHome) {
    struct Case {
        std::filesystem::path overrideDir;
        DataDirectoryEnvironment env;
        std::optional<std::filesystem::path> expected;
    };
    const Case cases[] = {
        {"/srv/zorvex-data", {"/xdg", "/home/p"}, "/srv/zorvex-data"},
        {{}, {"/xdg", "/home/p"}, "/xdg/zorvex"},
        {{}, {"relative/xdg", "/home/p"}, "/home/p/.local/share/zorvex"},
        {{}, {"", "/home/p"}, "/home/p/.local/share/zorvex"},
        {{}, {"", "relative-home"}, std::nullopt},
        {{}, {"", ""}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DataDirectory::Resolve(c.overrideDir, c.env), c.expected) << c.env.xdgDataHome;
    }
    // The override alone is enough: with an empty environment a relative "data" still resolves,
    // and comes back absolute.
    auto relative = DataDirectory::Resolve("data", {});
    ASSERT_TRUE(relative);
    EXPECT_TRUE(relative->is_absolute());
}

TEST(DataDirectoryTest, CreatesMissingFoldersPrivatelyAndLeavesExistingOnes) {
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    // With the process-wide mask at 0, the 0700 seen below has to come from Create itself. The old
    // mask is put back before any assertion can leave the test.
    mode_t old = ::umask(0);
    auto ec = DataDirectory::Create(dir / "share/zorvex");
    ::umask(old);
    ASSERT_FALSE(ec) << ec.message();
    EXPECT_EQ(ModeOf(dir / "share"), 0700u);
    EXPECT_EQ(ModeOf(dir / "share/zorvex"), 0700u);
    EXPECT_EQ(ModeOf(dir.path()), 0755u);
    EXPECT_FALSE(DataDirectory::Create(dir / "share/zorvex")); // again: nothing to do

    auto opened = DataDirectory::Open({}, {(dir / "xdg").string(), ""});
    ASSERT_TRUE(opened.Ok()) << opened.error;
    EXPECT_EQ(opened.path, dir / "xdg/zorvex");
    EXPECT_TRUE(std::filesystem::is_directory(opened.path));
}

TEST(DataDirectoryTest, FileInTheWayOrNoHomeIsAnError) {
    TempDir dir;
    std::ofstream(dir / "occupied") << "x";
    EXPECT_TRUE(DataDirectory::Create(dir / "occupied"));
    // Here a parent in the path is a regular file, so no folder can be made beneath it.
    EXPECT_TRUE(DataDirectory::Create(dir / "occupied/zorvex"));
    auto opened = DataDirectory::Open(dir / "occupied");
    EXPECT_FALSE(opened.Ok());
    EXPECT_FALSE(opened.error.empty());
    EXPECT_FALSE(DataDirectory::Open({}, {"", ""}).Ok());
}

} // namespace
} // namespace Host
