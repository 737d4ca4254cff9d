#pragma once

#include "host/core/Component.h"
#include "host/core/Debug.h"
#include "host/core/GameObject.h"
#include "host/core/Runtime.h"

#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

namespace HostTest {

// Collects log lines for a test to check.
class LogCapture {
public:
    LogCapture() {
        id_ = Host::Debug::AddSink([this](Host::LogLevel level, std::string_view line) {
            std::lock_guard lock(mutex_);
            lines_.push_back({level, std::string(line)});
        });
    }
    ~LogCapture() { Host::Debug::RemoveSink(id_); }

    bool Contains(Host::LogLevel level, std::string_view part) const {
        std::lock_guard lock(mutex_);
        for (const auto& [l, text] : lines_) {
            if (l == level && text.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::size_t Count(Host::LogLevel level) const {
        std::lock_guard lock(mutex_);
        std::size_t n = 0;
        for (const auto& [l, text] : lines_) {
            n += l == level ? 1 : 0;
        }
        return n;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<Host::LogLevel, std::string>> lines_;
    Host::Debug::SinkId id_ = 0;
};

// A fresh runtime on the virtual clock, with the test data as its assets and scenes.
class HostFixture : public ::testing::Test {
protected:
    static Host::RuntimeOptions Options() {
        Host::RuntimeOptions o;
        o.assetRoot = "tests/data/assets";
        o.sceneRoot = "tests/data/scenes";
        return o;
    }
    // Declared before the runtime, so hooks run by the runtime's teardown can still write to it.
    std::vector<std::string> journal;
    LogCapture log;
    Host::Runtime runtime{Options()};

    void Frames(int n, float delta = 0.25f) { runtime.StepFrames(n, delta); }
};

// Records its hooks as "<object>.<tag>.<Hook>" into a shared journal.
class Recorder : public Host::Component {
public:
    explicit Recorder(std::vector<std::string>* journal, std::string tag = "c")
        : journal_(journal), tag_(std::move(tag)) {}

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }

    void Note(const char* hook) { journal_->push_back(gameObject().name() + "." + tag_ + "." + hook); }

private:
    std::vector<std::string>* journal_;
    std::string tag_;
};

} // namespace HostTest
