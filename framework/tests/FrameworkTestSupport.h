#pragma once

#include "host/core/Debug.h"
#include "host/core/GameObject.h"
#include "host/core/Runtime.h"
#include "host/services/AudioPlayer.h"
#include "host/services/CredentialStore.h"
#include "host/services/DeviceServices.h"
#include "host/services/LocalisationStore.h"
#include "host/services/SettingsStore.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The project's folder (tests run with their module folder as working directory).
std::filesystem::path SourceDir();

// Collects the log's lines while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::vector<std::string> Lines() const;
    bool Contains(const std::string& text) const;
    std::size_t Count(const std::string& text) const;
    std::string All() const;

private:
    // Shared with the sink: a line logged on another thread (the link's I/O thread) may still arrive after
    // RemoveSink returned.
    struct State {
        std::mutex mutex;
        std::vector<std::string> lines;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
    Host::Debug::SinkId id_;
};

// A fresh world on the virtual clock with in-memory platform services, the framework's component types
// registered and the project's assets as the asset root.
class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A persistent object carrying the application services (as the loading scene holds them).
    Host::GameObject& AddServices();
    // A home scene with its dialog layer, where dialogs open.
    void AddHomeScene();
    // The same on the home screen's canvas ("HomeCanvas/Dialogs"), where presses are raycast.
    void AddHomeCanvas();
    void Frames(int n, float delta = 0.05f) { runtime->StepFrames(n, delta); }
    void Seconds(double s, float delta = 0.05f) { runtime->StepSeconds(s, delta); }

    std::unique_ptr<Host::Runtime> runtime;
    std::unique_ptr<Host::SqliteSettingsStore> settings;
    Host::MemoryCredentialStore credentials;
    Host::FakeDeviceServices device;
    Host::LocalisationStore localisation;
    std::unique_ptr<Host::RecordingAudioPlayer> audio;
    LogCapture log;
};
