/*
 * Shared helpers for the service tests: a temporary folder, a log recorder and a reader of file
 * modes. A test passes the recorder's sink to a service, runs it, then queries the recorded lines.
 */
#pragma once

#include "host/services/ServiceLog.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace Host::Testing {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the X characters in place, so it needs a writable string, which then
        // holds the real path.
        std::string pattern = (std::filesystem::temp_directory_path() / "zorvex-services-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // Owner rights come back first, since a folder a test has locked could not be emptied. The
        // error codes keep filesystem failures from throwing out of the destructor.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Collects the lines a service logs.
struct CapturedLog {
    struct Line {
        ServiceLogLevel level;
        std::string text;
    };
    std::shared_ptr<std::vector<Line>> lines = std::make_shared<std::vector<Line>>();

    ServiceLogSink Sink() const {
        // The sink holds its own share of the list, so it stays valid after the CapturedLog is
        // gone.
        auto target = lines;
        return [target](ServiceLogLevel level, std::string_view text) {
            target->push_back({level, std::string(text)});
        };
    }
    std::size_t Count(ServiceLogLevel level) const {
        std::size_t n = 0;
        for (const auto& line : *lines) {
            n += line.level == level ? 1 : 0;
        }
        return n;
    }
    bool Mentions(std::string_view fragment) const {
        for (const auto& line : *lines) {
            if (line.text.find(fragment) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

inline unsigned ModeOf(const std::filesystem::path& file) {
    struct stat st {};
    // The failure value lies outside the 07777 mask, so it can never equal a real mode.
    if (::stat(file.c_str(), &st) != 0) {
        return 0xffffffffu;
    }
    return static_cast<unsigned>(st.st_mode & 07777);
}

} // namespace Host::Testing
