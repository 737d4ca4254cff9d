#include "host/net/ImageDownload.h"

#include "host/core/Component.h"
#include "host/core/GameObject.h"
#include "host/core/Runtime.h"
#include "host/net/tests/LoopbackHttpServer.h"
#include "host/ui/Image.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <httplib.h>
#include <optional>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Owns the download routines; a plain component.
class Owner : public Host::Component {};

Host::Ui::SpritePtr SpriteNamed(const std::string& name) {
    return std::make_shared<Host::Ui::Sprite>(name, "Test/" + name, "", Host::Vec2{4, 4});
}

class ImageDownloadTest : public ::testing::Test {
protected:
    // "/red" and "/blue" answer with their colour's name, "/junk" with bytes the decoder turns down, "/held"
    // with "held" once Release is called; anything else is a 404.
    ImageDownloadTest()
        : released_(release_.get_future().share()),
          server_(
              [this](httplib::Server& s) {
                  for (const char* colour : {"red", "blue", "junk"}) {
                      s.Get(std::string("/") + colour,
                            [colour](const httplib::Request&, httplib::Response& r) {
                                r.set_content(colour, "image/png");
                            });
                  }
                  s.Get("/held", [this](const httplib::Request&, httplib::Response& r) {
                      ++heldAsked_;
                      released_.wait();
                      r.set_content("held", "image/png");
                      ++heldServed_;
                  });
              },
              2) {
        Host::GameObject& ownerObject = Host::GameObject::Create("Owner");
        owner = &ownerObject.AddComponent<Owner>();
        Host::GameObject& imageObject = Host::GameObject::Create("Avatar");
        image = &imageObject.AddComponent<Host::Ui::Image>();
        image->SetSprite(old);
    }
    ~ImageDownloadTest() override { Release(); }

    std::string Url(const std::string& path) const { return server_.Url(path); }
    // Lets the "/held" replies go.
    void Release() {
        if (!releasedOnce_) {
            releasedOnce_ = true;
            release_.set_value();
        }
    }
    // Makes a sprite named after the bytes, none for "junk"; records the bytes it is given.
    Host::SpriteDecoder Decoder() {
        return [this](std::string_view bytes) {
            decoded.emplace_back(bytes);
            return bytes == "junk" ? Host::Ui::SpritePtr{} : SpriteNamed(std::string(bytes));
        };
    }
    Host::RoutineHandle Start(const std::string& url) {
        return owner->StartCoroutine(
            Host::DownloadSprite(url, Host::WeakRef<Host::Ui::Image>(*image), Decoder(),
                                 [this](const Host::HttpResult& result) { failures.push_back(result); }));
    }
    // Zero-length frames until `done` (bounded, so a broken routine fails instead of hanging).
    bool FramesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 5000 && !done(); ++i) {
            runtime.Step(0.0f);
            std::this_thread::sleep_for(1ms);
        }
        return done();
    }
    // Frames until the server holds a "/held" request.
    bool FramesUntilHeld() {
        return FramesUntil([&] { return heldAsked_ > 0; });
    }
    // Frames after the held reply went out, for a reply that was not dropped to arrive.
    void FramesAfterTheHeldReply() {
        Release();
        ASSERT_TRUE(FramesUntil([&] { return heldServed_ > 0; }));
        for (int i = 0; i < 100; ++i) {
            runtime.Step(0.0f);
            std::this_thread::sleep_for(1ms);
        }
    }
    const std::string& Shown() const { return image->sprite()->Name(); }

    Host::Runtime runtime{Host::RuntimeOptions{}};
    Owner* owner = nullptr;
    Host::Ui::Image* image = nullptr;
    const Host::Ui::SpritePtr old = SpriteNamed("old");
    std::vector<std::string> decoded;
    std::vector<Host::HttpResult> failures;

private:
    std::promise<void> release_;
    std::shared_future<void> released_;
    std::atomic<int> heldAsked_{0};
    std::atomic<int> heldServed_{0};
    bool releasedOnce_ = false;
    HostTest::LoopbackHttpServer server_;
};

TEST_F(ImageDownloadTest, TheDecodedPictureGoesOnTheImageFromTheEndOfTheFrame) {
    const Host::RoutineHandle handle = Start(Url("/red"));
    // Nothing is asked for before the end of the frame that started it.
    EXPECT_TRUE(handle.IsRunning());
    EXPECT_EQ(image->sprite(), old);
    ASSERT_TRUE(FramesUntil([&] { return !handle.IsRunning(); }));
    EXPECT_EQ(Shown(), "red");
    EXPECT_EQ(decoded, std::vector<std::string>{"red"});
    EXPECT_TRUE(failures.empty());
}

TEST_F(ImageDownloadTest, AFailureLeavesTheOldPictureAndSaysWhy) {
    struct Case {
        std::string url;
        bool ok;           // the transfer succeeded (and the bytes were no picture)
        std::string error; // part of the transfer's error
    };
    const std::vector<Case> cases = {
        {Url("/missing"), false, "HTTP 404"},
        {Url("/junk"), true, ""},
        // Only http and https go through the client.
        {"file:///etc/passwd", false, ""},
    };
    for (const Case& c : cases) {
        failures.clear();
        const Host::RoutineHandle handle = Start(c.url);
        ASSERT_TRUE(FramesUntil([&] { return !handle.IsRunning(); })) << c.url;
        EXPECT_EQ(image->sprite(), old) << c.url;
        ASSERT_EQ(failures.size(), 1u) << c.url;
        EXPECT_EQ(failures[0].ok, c.ok) << c.url;
        EXPECT_NE(failures[0].error.find(c.error), std::string::npos) << c.url << ": " << failures[0].error;
    }
    // Only the bytes that arrived were decoded.
    EXPECT_EQ(decoded, std::vector<std::string>{"junk"});
}

TEST_F(ImageDownloadTest, AStoppedDownloadNeverShowsItsLateReply) {
    const Host::RoutineHandle stale = Start(Url("/held"));
    ASSERT_TRUE(FramesUntilHeld());
    owner->StopCoroutine(stale);
    const Host::RoutineHandle current = Start(Url("/blue"));
    ASSERT_TRUE(FramesUntil([&] { return !current.IsRunning(); }));
    EXPECT_EQ(Shown(), "blue");
    FramesAfterTheHeldReply();
    EXPECT_EQ(Shown(), "blue");
    EXPECT_EQ(decoded, std::vector<std::string>{"blue"});
    EXPECT_TRUE(failures.empty());
}

TEST_F(ImageDownloadTest, AnOwnerDestroyedMidDownloadDropsIt) {
    const Host::RoutineHandle handle = Start(Url("/held"));
    ASSERT_TRUE(FramesUntilHeld());
    ASSERT_TRUE(handle.IsRunning());
    Host::Destroy(owner->gameObject());
    runtime.Step(0.0f);
    EXPECT_FALSE(handle.IsRunning());
    FramesAfterTheHeldReply();
    EXPECT_EQ(image->sprite(), old);
    EXPECT_TRUE(decoded.empty());
    EXPECT_TRUE(failures.empty());
}

TEST_F(ImageDownloadTest, AnImageDestroyedMidDownloadGetsNothing) {
    const Host::RoutineHandle handle = Start(Url("/held"));
    ASSERT_TRUE(FramesUntilHeld());
    Host::Destroy(image->gameObject());
    image = nullptr;
    runtime.Step(0.0f);
    Release();
    // The routine ends normally; the sprite it decoded has nowhere to go.
    ASSERT_TRUE(FramesUntil([&] { return !handle.IsRunning(); }));
    EXPECT_EQ(decoded, std::vector<std::string>{"held"});
    EXPECT_TRUE(failures.empty());
}

} // namespace
