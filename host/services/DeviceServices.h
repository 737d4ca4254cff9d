#pragma once

#include "host/services/ServiceLog.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace Host {

// The screen as the renderer last reported it.
struct ScreenMetrics {
    int width = 1280;  // pixels
    int height = 720;  // pixels
    float dpi = 96.0f; // dots per inch

    bool operator==(const ScreenMetrics&) const = default;
};

// True for an address the client may hand to the system's opener: scheme http or https (any case), "://",
// a non-empty rest, and no spaces or control characters anywhere.
[[nodiscard]] bool IsOpenableUrl(std::string_view url);

// The device facts and switches the game asks of its platform. The flags are stored here and read by the
// frame loop and the renderer; they may be read from any thread.
class IDeviceServices {
public:
    virtual ~IDeviceServices() = default;

    // A stable identifier of this installation, the same on every run. Never logged or shown by the host.
    virtual std::string DeviceUniqueIdentifier() = 0;
    // The application's version, "0.1.0" for instance.
    virtual std::string ApplicationVersion() const = 0;
    // One short vibration.
    virtual void Vibrate() = 0;
    // The system's language by name: "English", "Vietnamese", or "Unknown" for any other.
    virtual std::string SystemLanguage() const = 0;

    virtual ScreenMetrics Screen() const = 0;
    // Called by the renderer when the window's size or density changes.
    virtual void SetScreen(const ScreenMetrics& metrics) = 0;

    // The screen never sleeps while set.
    virtual void SetKeepAwake(bool on) = 0;
    virtual bool KeepAwake() const = 0;
    // The frame loop goes on while the window is in the background.
    virtual void SetRunInBackground(bool on) = 0;
    virtual bool RunInBackground() const = 0;
    // Frames per second the loop aims at; 0 or less means the loop's own default.
    virtual void SetTargetFrameRate(int framesPerSecond) = 0;
    virtual int TargetFrameRate() const = 0;

    // Opens an http or https address in the user's browser. Anything else is refused and logged; false then,
    // or when the opener could not be started.
    virtual bool OpenUrl(std::string_view url) = 0;
};

// The stored flags and screen metrics, shared by the implementations below.
class DeviceFlags {
public:
    ScreenMetrics Screen() const;
    void SetScreen(const ScreenMetrics& metrics);
    std::atomic<bool> keepAwake{false};
    std::atomic<bool> runInBackground{false};
    std::atomic<int> targetFrameRate{60};

private:
    mutable std::mutex screenMutex_;
    ScreenMetrics screen_;
};

// Reads one environment variable; nullptr when unset.
using EnvironmentLookup = std::function<const char*(const char* name)>;

struct DesktopDeviceOptions {
    // Where the device identifier is kept ("device-id"); empty: a new identifier for this run only.
    std::filesystem::path dataDir;
    // Headless: vibration and addresses are only logged and recorded, nothing is started.
    bool headless = true;
    // The version reported; empty: the version of this build.
    std::string applicationVersion;
    // The program that opens addresses, found on PATH; it gets the address as its only argument.
    std::string urlOpener = "xdg-open";
    // Environment lookup for the system language; empty: the process environment.
    EnvironmentLookup environment;
    ServiceLogSink log;
};

// The desktop's device services.
class DesktopDeviceServices final : public IDeviceServices {
public:
    static constexpr const char* kDeviceIdFileName = "device-id";

    explicit DesktopDeviceServices(DesktopDeviceOptions options = {});
    ~DesktopDeviceServices() override;
    DesktopDeviceServices(const DesktopDeviceServices&) = delete;
    DesktopDeviceServices& operator=(const DesktopDeviceServices&) = delete;

    // The version of this build (the project's version).
    static std::string BuildVersion();

    std::string DeviceUniqueIdentifier() override;
    std::string ApplicationVersion() const override;
    void Vibrate() override;
    std::string SystemLanguage() const override;
    ScreenMetrics Screen() const override { return flags_.Screen(); }
    void SetScreen(const ScreenMetrics& metrics) override { flags_.SetScreen(metrics); }
    void SetKeepAwake(bool on) override { flags_.keepAwake = on; }
    bool KeepAwake() const override { return flags_.keepAwake; }
    void SetRunInBackground(bool on) override { flags_.runInBackground = on; }
    bool RunInBackground() const override { return flags_.runInBackground; }
    void SetTargetFrameRate(int framesPerSecond) override { flags_.targetFrameRate = framesPerSecond; }
    int TargetFrameRate() const override { return flags_.targetFrameRate; }
    bool OpenUrl(std::string_view url) override;

    // The addresses accepted so far (headless or not).
    std::vector<std::string> OpenedUrls() const;
    // Waits for every opener started so far to exit (tests; openers normally exit at once).
    void WaitForOpeners();

private:
    std::string LoadOrCreateDeviceId();
    void ReapOpeners(bool wait);
    void Log(ServiceLogLevel level, std::string_view message) const;

    DesktopDeviceOptions options_;
    DeviceFlags flags_;
    mutable std::mutex mutex_;
    std::string deviceId_;
    std::vector<std::string> openedUrls_;
    std::vector<pid_t> openers_;
};

// Device services for tests: every value settable, every call recorded.
class FakeDeviceServices final : public IDeviceServices {
public:
    std::string deviceId = "fake-device-id";
    std::string applicationVersion = "0.0.0-test";
    std::string systemLanguage = "English";
    int vibrations = 0;
    std::vector<std::string> openedUrls;  // accepted addresses, in order
    std::vector<std::string> refusedUrls; // refused addresses, in order

    std::string DeviceUniqueIdentifier() override { return deviceId; }
    std::string ApplicationVersion() const override { return applicationVersion; }
    void Vibrate() override { ++vibrations; }
    std::string SystemLanguage() const override { return systemLanguage; }
    ScreenMetrics Screen() const override { return flags_.Screen(); }
    void SetScreen(const ScreenMetrics& metrics) override { flags_.SetScreen(metrics); }
    void SetKeepAwake(bool on) override { flags_.keepAwake = on; }
    bool KeepAwake() const override { return flags_.keepAwake; }
    void SetRunInBackground(bool on) override { flags_.runInBackground = on; }
    bool RunInBackground() const override { return flags_.runInBackground; }
    void SetTargetFrameRate(int framesPerSecond) override { flags_.targetFrameRate = framesPerSecond; }
    int TargetFrameRate() const override { return flags_.targetFrameRate; }
    bool OpenUrl(std::string_view url) override;

private:
    DeviceFlags flags_;
};

} // namespace Host
