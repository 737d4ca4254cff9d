/*
 * Covers the desktop device services and their fake: opening addresses, the device identifier, the
 * system language, and screen and run flags. Each test builds a DesktopDeviceServices from an
 * options struct that replaces the parts it needs, such as the opener program, data folder,
 * environment lookup or log sink. Results are read back through getters, captured log lines and
 * files in a TempDir. The identifier tests build several objects over one folder, because the file
 * in it is what carries the value from one object to the next.
 */
#include "host/services/DeviceServices.h"

#include "ServiceTestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>

namespace Host {
namespace {

using Testing::CapturedLog;
using Testing::ModeOf;
using Testing::TempDir;

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison and not as an exception.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DeviceServicesTest, OnlyHttpAndHttpsAddressesAreOpenable) {
    struct Case {
        std::string url;
        bool openable;
    };
    const Case cases[] = {
        {"https://zorvex.example/privacy", true},
        {"http://zorvex.example", true},
        {"HTTPS://ZORVEX.EXAMPLE/Terms", true},
        {"https://zorvex.example/?q=a;b&c=$(x)|`y`", true}, // odd characters are only text to the opener
        {"https://", false},
        {"http:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:support@zorvex.example", false},
        {"ftp://zorvex.example", false},
        {"httpx://zorvex.example", false},
        {"https:zorvex.example", false},
        {"zorvex.example", false},
        {"", false},
        {" https://zorvex.example", false},
        {"-https://zorvex.example", false},
        {"https://zorvex.example/a b", false},
        {"https://zorvex.example/\n--help", false},
        {std::string("https://zorvex.example/\0x", 24), false},
        {"https://zorvex.example/\x7f", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsOpenableUrl(c.url), c.openable) << c.url;
    }
}

TEST(DeviceServicesTest, HeadlessOpenUrlRecordsAcceptedAddressesAndLogsRefusals) {
    CapturedLog log;
    DesktopDeviceServices device({.headless = true, .log = log.Sink()});
    EXPECT_TRUE(device.OpenUrl("https://zorvex.example/privacy"));
    EXPECT_FALSE(device.OpenUrl("file:///etc/passwd"));
    EXPECT_FALSE(device.OpenUrl("javascript:alert(1)"));
    // The list holds accepted addresses only; the two refusals leave one warning each and no entry
    // here.
    EXPECT_EQ(device.OpenedUrls(), std::vector<std::string>{"https://zorvex.example/privacy"});
    EXPECT_EQ(log.Count(ServiceLogLevel::Warning), 2u);
    EXPECT_TRUE(log.Mentions("file:///etc/passwd"));
}

TEST(DeviceServicesTest, RefusedAddressIsLoggedWithoutItsControlCharacters) {
    CapturedLog log;
    DesktopDeviceServices device({.log = log.Sink()});
    EXPECT_FALSE(device.OpenUrl("x:\nforged line"));
    // The refusal must stay a single log entry, and the next check makes sure that its text cannot
    // break into a second line when printed.
    ASSERT_EQ(log.lines->size(), 1u);
    EXPECT_EQ(log.lines->front().text.find('\n'), std::string::npos);
}

// The opener gets the address as one argument, untouched by any shell.
TEST(DeviceServicesTest, WindowedOpenUrlPassesTheAddressAsOneArgument) {
    TempDir dir;
    const auto opener = dir / "opener.sh";
    {
        // The inner scope closes the script before it is run. Until then its text may still sit in
        // the stream's buffer, and Linux refuses to execute a file that is open for writing.
        std::ofstream script(opener);
        // The script writes its argument count and its first argument, on separate lines, to
        // args.txt in its own folder.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$(dirname \"$0\")/args.txt\"\n";
    }
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    DesktopDeviceServices device({.headless = false, .urlOpener = opener.string()});
    // The address has shell syntax but no whitespace, so it passes the address check; in a shell,
    // ${IFS} would expand to a separator and the text would split into several commands.
    const std::string url = "https://zorvex.example/?a=1;touch${IFS}pwned&b=$(id)|`id`";
    ASSERT_TRUE(device.OpenUrl(url));
    // The opener is a separate process, so args.txt is complete only after this wait.
    device.WaitForOpeners();
    EXPECT_EQ(ReadAll(dir / "args.txt"), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

TEST(DeviceServicesTest, OpenerThatCannotStartIsReported) {
    CapturedLog log;
    DesktopDeviceServices device(
        {.headless = false, .urlOpener = "zorvex-no-such-opener", .log = log.Sink()});
    // A program that cannot be started makes the call itself return false, so the caller learns of
    // it without WaitForOpeners.
    EXPECT_FALSE(device.OpenUrl("https://zorvex.example"));
    EXPECT_EQ(log.Count(ServiceLogLevel::Error), 1u);
}

TEST(DeviceServicesTest, DeviceIdentifierIsGeneratedOnceAndKeptPrivately) {
    TempDir dir;
    CapturedLog log;
    std::string first;
    {
        // This object is gone before the next one is built over the same folder, so the match
        // further down can only come through the file.
        DesktopDeviceServices device({.dataDir = dir.path(), .log = log.Sink()});
        first = device.DeviceUniqueIdentifier();
        EXPECT_EQ(device.DeviceUniqueIdentifier(), first);
    }
    // The identifier is 32 lower-case hexadecimal digits, and its file is readable and writable by
    // the owner alone.
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(ModeOf(dir / DesktopDeviceServices::kDeviceIdFileName), 0600u);

    DesktopDeviceServices again({.dataDir = dir.path(), .log = log.Sink()});
    EXPECT_EQ(again.DeviceUniqueIdentifier(), first);

    TempDir otherDir;
    DesktopDeviceServices other({.dataDir = otherDir.path(), .log = log.Sink()});
    EXPECT_NE(other.DeviceUniqueIdentifier(), first);
    // All three objects share this log, so the check covers generating the identifier as well as
    // reading it back.
    EXPECT_FALSE(log.Mentions(first));
}

TEST(DeviceServicesTest, MalformedDeviceIdentifierIsReplacedOnce) {
    TempDir dir;
    const auto file = dir / DesktopDeviceServices::kDeviceIdFileName;
    // The temporary stream is destroyed at the end of this statement, which flushes the text
    // before the service reads the file.
    std::ofstream(file) << "not an identifier";
    CapturedLog log;
    std::string id =
        DesktopDeviceServices({.dataDir = dir.path(), .log = log.Sink()}).DeviceUniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(log.Count(ServiceLogLevel::Error), 1u);
    // A second object finds the same identifier, which shows that the replacement was written to
    // the file and not just held in memory.
    EXPECT_EQ(DesktopDeviceServices({.dataDir = dir.path()}).DeviceUniqueIdentifier(), id);
}

TEST(DeviceServicesTest, WithoutADataDirectoryTheIdentifierLastsForTheRun) {
    CapturedLog log;
    DesktopDeviceServices device({.log = log.Sink()});
    std::string id = device.DeviceUniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    // With no folder to keep it in, the object itself holds the identifier; two calls agree and
    // cause one warning between them.
    EXPECT_EQ(device.DeviceUniqueIdentifier(), id);
    EXPECT_EQ(log.Count(ServiceLogLevel::Warning), 1u);
    EXPECT_FALSE(log.Mentions(id));
}

TEST(DeviceServicesTest, SystemLanguageFollowsTheLocaleVariables) {
    struct Case {
        std::map<std::string, std::string> env;
        std::string language;
    };
    // LC_ALL goes before LC_MESSAGES and LC_MESSAGES before LANG, with an empty value treated as
    // unset. In the fifth case the empty LC_ALL is passed over and "en_US@euro" gives English,
    // although LANG names Vietnamese. Only the language part counts, so a region, encoding or
    // modifier makes no difference.
    const Case cases[] = {
        {{{"LANG", "vi_VN.UTF-8"}}, "Vietnamese"},
        {{{"LANG", "en_US.UTF-8"}}, "English"},
        {{{"LANG", "en"}}, "English"},
        {{{"LC_ALL", "vi_VN"}, {"LANG", "en_GB.UTF-8"}}, "Vietnamese"},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "en_US@euro"}, {"LANG", "vi_VN"}}, "English"},
        {{{"LANG", "fr_FR.UTF-8"}}, "Unknown"},
        {{{"LANG", "C"}}, "Unknown"},
        {{}, "Unknown"},
    };
    for (const auto& c : cases) {
        // The lookup acts like getenv, with null for an unset name. The returned pointer refers to
        // a string in the case's map, which outlives the device built in this iteration.
        DesktopDeviceServices device({.environment = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        }});
        EXPECT_EQ(device.SystemLanguage(), c.language) << (c.env.empty() ? "" : c.env.begin()->second);
    }
}

TEST(DeviceServicesTest, VersionScreenAndFlagsHaveTheirDefaultsAndKeepWhatIsSet) {
    CapturedLog log;
    DesktopDeviceServices device({.log = log.Sink()});
    EXPECT_EQ(device.ApplicationVersion(), DesktopDeviceServices::BuildVersion());
    EXPECT_FALSE(device.ApplicationVersion().empty());
    EXPECT_EQ(DesktopDeviceServices({.applicationVersion = "2.3.4"}).ApplicationVersion(), "2.3.4");

    EXPECT_EQ(device.Screen(), (ScreenMetrics{1280, 720, 96.0f}));
    device.SetScreen({1920, 1080, 144.0f});
    EXPECT_EQ(device.Screen(), (ScreenMetrics{1920, 1080, 144.0f}));

    EXPECT_FALSE(device.KeepAwake());
    EXPECT_FALSE(device.RunInBackground());
    EXPECT_EQ(device.TargetFrameRate(), 60);
    device.SetKeepAwake(true);
    device.SetRunInBackground(true);
    device.SetTargetFrameRate(30);
    EXPECT_TRUE(device.KeepAwake());
    EXPECT_TRUE(device.RunInBackground());
    EXPECT_EQ(device.TargetFrameRate(), 30);

    device.Vibrate();
    // A count of one also shows that none of the setters above wrote a line at this level.
    EXPECT_EQ(log.Count(ServiceLogLevel::Log), 1u);
}

TEST(DeviceServicesTest, FakeRecordsCallsAndRefusesWhatTheDesktopRefuses) {
    FakeDeviceServices fake;
    fake.Vibrate();
    fake.Vibrate();
    EXPECT_EQ(fake.vibrations, 2);
    EXPECT_TRUE(fake.OpenUrl("https://zorvex.example"));
    // The fake applies the same kind of address check, so code tested with it meets refusals too;
    // it keeps them in a list of their own.
    EXPECT_FALSE(fake.OpenUrl("file:///etc/passwd"));
    EXPECT_EQ(fake.openedUrls, std::vector<std::string>{"https://zorvex.example"});
    EXPECT_EQ(fake.refusedUrls, std::vector<std::string>{"file:///etc/passwd"});
    fake.deviceId = "id-1";
    EXPECT_EQ(fake.DeviceUniqueIdentifier(), "id-1");
}

} // namespace
} // namespace Host
