#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace Zorvex::E2E {

// A fresh folder under the system's temporary folder, removed with everything in it at destruction
// (kept when ZORVEX_E2E_KEEP is set, for looking at after a failure).
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A child program with its standard error read line by line on a thread of its own.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `program` with `args`; false (and `error`) when it cannot be started.
    bool Start(const std::filesystem::path& program, const std::vector<std::string>& args,
               std::string& error);
    bool Running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // Waits for a line containing `text`, up to `timeout`; the line, or nothing when the child ended first or
    // the time ran out.
    std::optional<std::string> WaitForLine(const std::string& text, std::chrono::milliseconds timeout);
    std::vector<std::string> Lines() const;
    std::string Output() const;
    std::size_t CountLines(const std::string& text) const;

    void Signal(int signal);
    // Waits for the child to end, up to `timeout`; its exit status (128 + signal when a signal ended it), or
    // nothing when it is still running.
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    // SIGKILL and reap, when still running.
    void Kill();

private:
    void ReadOutput(int fd);

    pid_t pid_ = -1;
    std::optional<int> status_;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    bool outputClosed_ = false;
};

// "key=value" of a structured log line; nothing when absent.
std::optional<std::string> LogField(const std::string& line, const std::string& key);

// The English texts of the client's text table, by term ("Commons/WRONG_USER_OR_PASS").
std::map<std::string, std::string> LoadEnglishTexts(const std::filesystem::path& table);

// The script with each "${NAME}" replaced by its value, quoted for the script's word splitting.
std::string ExpandScript(const std::string& script, const std::map<std::string, std::string>& values);

} // namespace Zorvex::E2E
