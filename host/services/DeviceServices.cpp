/*
 * Provides device features on the desktop: a lasting identifier, the application version, the
 * system language, a vibration that is only logged, and web addresses opened in an external
 * program. The identifier is read or made on the first request and then kept in memory. OpenUrl
 * checks an address, records it, starts the opener and keeps its process id, which ReapOpeners
 * collects later. mutex_ guards the identifier, the recorded addresses and the process ids, while
 * the screen metrics have a lock of their own. The fake applies the same address check but starts
 * nothing.
 */
#include "host/services/DeviceServices.h"

#include "host/services/PrivateFile.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sodium.h>
#include <spawn.h>
#include <sys/wait.h>
#include <utility>

#ifndef ZORVEX_APPLICATION_VERSION
#define ZORVEX_APPLICATION_VERSION "0.0.0"
#endif

extern char** environ;

namespace Host {
namespace {

constexpr std::size_t kDeviceIdBytes = 16;

// Accepts just the form that NewDeviceId makes: two hex digits per byte, so 32 characters, in
// lower case.
bool IsDeviceId(std::string_view text) {
    if (text.size() != kDeviceIdBytes * 2) {
        return false;
    }
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

std::string NewDeviceId() {
    unsigned char bytes[kDeviceIdBytes];
    randombytes_buf(bytes, sizeof bytes);
    static const char digits[] = "0123456789abcdef";
    std::string id;
    for (unsigned char b : bytes) {
        // High half first: the byte 0x3f becomes "3f".
        id.push_back(digits[b >> 4]);
        id.push_back(digits[b & 0x0f]);
    }
    return id;
}

// Printable ASCII as it is, anything else as \xNN, at most 200 characters: safe to put in a log line.
std::string ForLog(std::string_view text) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // The limit counts input characters. Each may take four in the output, so the result can reach
    // 803 with the dots.
    for (char ch : text.substr(0, 200)) {
        auto c = static_cast<unsigned char>(ch);
        // The backslash is escaped as well, so a literal \x0a in the input cannot be mistaken for
        // an escaped line feed.
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out.push_back(ch);
        } else {
            out += "\\x";
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 0x0f]);
        }
    }
    if (text.size() > 200) {
        out += "...";
    }
    return out;
}

// Only `text` is lowered, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

// "vi_VN.UTF-8" -> "Vietnamese"; only the languages the client offers have names here.
std::string LanguageOfLocale(std::string_view locale) {
    std::string code;
    for (char c : locale) {
        if (c == '_' || c == '.' || c == '@' || c == '-') {
            break;
        }
        code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    if (code == "en") {
        return "English";
    }
    if (code == "vi") {
        return "Vietnamese";
    }
    return "Unknown";
}

} // namespace

bool IsOpenableUrl(std::string_view url) {
    for (char ch : url) {
        auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7f) {
            return false;
        }
    }
    std::size_t schemeEnd;
    if (StartsWithNoCase(url, "https://")) {
        schemeEnd = 8;
    } else if (StartsWithNoCase(url, "http://")) {
        schemeEnd = 7;
    } else {
        return false;
    }
    return url.size() > schemeEnd && url[schemeEnd] != '/';
}

ScreenMetrics DeviceFlags::Screen() const {
    // Copied under the lock, so a reader never sees half of an update.
    std::lock_guard lock(screenMutex_);
    return screen_;
}

void DeviceFlags::SetScreen(const ScreenMetrics& metrics) {
    std::lock_guard lock(screenMutex_);
    screen_ = metrics;
}

DesktopDeviceServices::DesktopDeviceServices(DesktopDeviceOptions options) : options_(std::move(options)) {
    if (options_.applicationVersion.empty()) {
        options_.applicationVersion = BuildVersion();
    }
}

DesktopDeviceServices::~DesktopDeviceServices() {
    // Collects the openers that have ended; one still running must not hold up the shutdown.
    ReapOpeners(false);
}

std::string DesktopDeviceServices::BuildVersion() {
    return ZORVEX_APPLICATION_VERSION;
}

void DesktopDeviceServices::Log(ServiceLogLevel level, std::string_view message) const {
    ServiceLog(options_.log, level, message);
}

std::string DesktopDeviceServices::DeviceUniqueIdentifier() {
    // Held while loading too, so that two threads asking at the same time get one identifier.
    std::lock_guard lock(mutex_);
    if (deviceId_.empty()) {
        deviceId_ = LoadOrCreateDeviceId();
    }
    return deviceId_;
}

// Returns a usable identifier on every path. When it cannot be stored, the cached copy in
// deviceId_ keeps it the same for the rest of the run.
std::string DesktopDeviceServices::LoadOrCreateDeviceId() {
    if (sodium_init() < 0) {
        Log(ServiceLogLevel::Error, "device identifier: libsodium could not be initialised");
    }
    if (options_.dataDir.empty()) {
        Log(ServiceLogLevel::Warning,
            "device identifier: no data directory; a new identifier is used for this run");
        return NewDeviceId();
    }
    const auto file = options_.dataDir / kDeviceIdFileName;
    // A second attempt covers another instance creating the file between our read and our create.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto read = PrivateFile::Read(file, 256);
        if (read.status == PrivateFile::ReadStatus::Ok) {
            std::string_view text(read.bytes);
            // The file is written with a line end, which is not part of the identifier.
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
                text.remove_suffix(1);
            }
            if (IsDeviceId(text)) {
                return std::string(text);
            }
            Log(ServiceLogLevel::Error,
                "device identifier: the stored identifier is malformed; a new one replaces it");
            std::string id = NewDeviceId();
            if (auto ec = PrivateFile::WriteAtomically(file, id + "\n")) {
                Log(ServiceLogLevel::Error, "device identifier: cannot store it (" + ec.message() +
                                                "); a new identifier is used for this run");
            }
            return id;
        }
        // A file that could not be read may still hold a good identifier, so it is not
        // overwritten.
        if (read.status == PrivateFile::ReadStatus::Failed) {
            Log(ServiceLogLevel::Error, "device identifier: cannot read it (" + read.error.message() +
                                            "); a new identifier is used for this run");
            return NewDeviceId();
        }
        std::string id = NewDeviceId();
        auto ec = PrivateFile::CreateExclusive(file, id + "\n");
        if (!ec) {
            return id;
        }
        // file_exists alone leads to another round, where the read picks up the other instance's
        // identifier and both agree.
        if (ec != std::errc::file_exists) {
            Log(ServiceLogLevel::Error, "device identifier: cannot store it (" + ec.message() +
                                            "); a new identifier is used for this run");
            return id;
        }
    }
    Log(ServiceLogLevel::Error,
        "device identifier: cannot settle on one; a new identifier is used for this run");
    return NewDeviceId();
}

std::string DesktopDeviceServices::ApplicationVersion() const {
    return options_.applicationVersion;
}

void DesktopDeviceServices::Vibrate() {
    Log(ServiceLogLevel::Log,
        options_.headless ? "Vibrate (headless)" : "Vibrate (no vibration motor on this device)");
}

std::string DesktopDeviceServices::SystemLanguage() const {
    // In the POSIX order of precedence. The first value that is not empty decides, even if its
    // language is unknown here.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = options_.environment ? options_.environment(name) : std::getenv(name);
        if (value && *value) {
            return LanguageOfLocale(value);
        }
    }
    return "Unknown";
}

// True means that the opener was started, or that headless mode took the address. How the opener
// ended is known only when it is reaped.
bool DesktopDeviceServices::OpenUrl(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        Log(ServiceLogLevel::Warning,
            "OpenURL refused (only http and https addresses are opened): " + ForLog(url));
        return false;
    }
    std::string address(url);
    {
        std::lock_guard lock(mutex_);
        // Recorded before the start, so an address whose opener cannot be started is listed too,
        // while a refused one is not.
        openedUrls_.push_back(address);
    }
    if (options_.headless) {
        Log(ServiceLogLevel::Log, "OpenURL (headless, not opened): " + ForLog(url));
        return true;
    }
    // Collects openers from earlier calls, which would otherwise stay behind as zombies once they
    // end.
    ReapOpeners(false);

    // No shell: the address is one argument of the opener, whatever characters it holds.
    std::string program = options_.urlOpener;
    // argv takes writable pointers, hence the local copies, which have to live until the spawn
    // call returns.
    char* argv[] = {program.data(), address.data(), nullptr};
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    // The opener starts with default signal handling, whatever this process ignores or blocks.
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    // Looks the program up in PATH and returns the error number itself, so rc and not errno goes
    // to strerror.
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        Log(ServiceLogLevel::Error, "OpenURL: cannot start " + ForLog(program) + ": " + std::strerror(rc));
        return false;
    }
    std::lock_guard lock(mutex_);
    openers_.push_back(pid);
    return true;
}

std::vector<std::string> DesktopDeviceServices::OpenedUrls() const {
    std::lock_guard lock(mutex_);
    return openedUrls_;
}

void DesktopDeviceServices::WaitForOpeners() {
    ReapOpeners(true);
}

// Takes the whole list under the lock and waits without it, so a slow opener does not block other
// calls that need mutex_. The swap gives each process id to one caller, so none is waited for
// twice.
void DesktopDeviceServices::ReapOpeners(bool wait) {
    std::vector<pid_t> pending;
    {
        std::lock_guard lock(mutex_);
        pending.swap(openers_);
    }
    std::vector<pid_t> running;
    for (pid_t pid : pending) {
        int status = 0;
        pid_t done;
        do {
            done = ::waitpid(pid, &status, wait ? 0 : WNOHANG);
        } while (done < 0 && errno == EINTR);
        // Zero comes only with WNOHANG and means still running. A nonzero exit code or an end by
        // signal is logged.
        if (done == 0) {
            running.push_back(pid);
        } else if (done == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            Log(ServiceLogLevel::Warning, "OpenURL: the opener " + ForLog(options_.urlOpener) + " failed");
        }
    }
    std::lock_guard lock(mutex_);
    // Appended rather than assigned, because OpenUrl may have added new ones in the meantime.
    openers_.insert(openers_.end(), running.begin(), running.end());
}

// Shares the check with the desktop class, so tests see the same addresses refused.
bool FakeDeviceServices::OpenUrl(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        refusedUrls.emplace_back(url);
        return false;
    }
    openedUrls.emplace_back(url);
    return true;
}

} // namespace Host
