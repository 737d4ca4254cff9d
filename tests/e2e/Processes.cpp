/*
 * Runs child programs with their output captured line by line, and prepares the text they are
 * driven by. Start forks the program and hands the pipe to a reader thread, which fills lines_
 * under mutex_; WaitForLine, Lines and the functions built on Lines read it from the test's
 * thread. Wait reaps the process and joins the reader, and Kill goes through Wait, so an object
 * can be started again. LoadEnglishTexts supplies values that ExpandScript puts into a driver
 * script, while LogField picks values out of captured lines.
 */
#include "tests/e2e/Processes.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace Zorvex::E2E {

TempFolder::TempFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the six X characters in place, so pattern holds the real folder name
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp: " + std::string(std::strerror(errno)));
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // The variable only has to exist; even an empty value keeps the folder.
    if (std::getenv("ZORVEX_E2E_KEEP") != nullptr)
        return;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

ChildProcess::~ChildProcess() {
    Kill();
}

bool ChildProcess::Start(const std::filesystem::path& program, const std::vector<std::string>& args,
                         std::string& error) {
    // Ends any earlier run first: assigning to reader_ while it is still joinable would terminate
    // the test program. Clearing lines_ afterwards makes later counts cover the new run alone.
    Kill();
    {
        std::lock_guard lock(mutex_);
        lines_.clear();
        outputClosed_ = false;
    }
    status_.reset();
    int fds[2];
    // Close-on-exec keeps both pipe ends out of programs started later; the copies dup2 makes
    // below do not inherit the flag, so the child's stdout and stderr survive execv.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    // argv points into words, so words must stay unchanged until execv. Both are built before fork
    // because the child of a threaded process should not allocate memory.
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    pid_t pid = fork();
    if (pid < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        dup2(fds[1], STDERR_FILENO);
        dup2(fds[1], STDOUT_FILENO);
        execv(argv[0], argv.data());
        // Reached only if execv fails. Start has still returned true in the parent, so the failure
        // shows up as exit status 127 from Wait.
        _exit(127);
    }
    // The parent must drop its write end, or read would never report end of file and joining the
    // reader would hang.
    close(fds[1]);
    pid_ = pid;
    reader_ = std::thread([this, fd = fds[0]] { ReadOutput(fd); });
    return true;
}

void ChildProcess::ReadOutput(int fd) {
    std::string pending;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        // A read can end in the middle of a line, so the unfinished tail stays in pending:
        // "ab\ncd" stores "ab" and keeps "cd" for the next read.
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            std::lock_guard lock(mutex_);
            lines_.push_back(pending.substr(0, end));
            pending.erase(0, end + 1);
            changed_.notify_all();
        }
    }
    close(fd);
    std::lock_guard lock(mutex_);
    if (!pending.empty())
        lines_.push_back(pending);
    outputClosed_ = true;
    changed_.notify_all();
}

// Searches from the first line of the run, so text printed before the call matches too, and
// repeated calls return the same line. Gives up early once the output has closed.
std::optional<std::string> ChildProcess::WaitForLine(const std::string& text,
                                                     std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    std::size_t seen = 0;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        for (; seen < lines_.size(); ++seen)
            if (lines_[seen].find(text) != std::string::npos)
                return lines_[seen];
        if (outputClosed_)
            return std::nullopt;
        // A timeout counts only if no line arrived meanwhile; otherwise the loop scans the new
        // lines once more.
        if (changed_.wait_until(lock, deadline) == std::cv_status::timeout && seen == lines_.size())
            return std::nullopt;
    }
}

std::vector<std::string> ChildProcess::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::string ChildProcess::Output() const {
    std::string out;
    for (const auto& line : Lines())
        out += line + "\n";
    return out;
}

std::size_t ChildProcess::CountLines(const std::string& text) const {
    std::size_t n = 0;
    for (const auto& line : Lines())
        n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

void ChildProcess::Signal(int signal) {
    if (pid_ > 0)
        ::kill(pid_, signal);
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
    if (status_)
        return status_;
    if (pid_ <= 0)
        return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int raw = 0;
        pid_t done = waitpid(pid_, &raw, WNOHANG);
        if (done == pid_) {
            // A death by signal is reported the way shells do it: SIGKILL, number 9, gives 137.
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            // Once reaped, the pid may be reused by the system, so it is forgotten before Signal
            // or Kill could hit another process. Later Wait calls answer from status_.
            pid_ = -1;
            // The reader ends at end of file, so when a status is returned all the output is
            // already in lines_.
            if (reader_.joinable())
                reader_.join();
            return status_;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void ChildProcess::Kill() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        Wait(std::chrono::seconds(30));
    }
    if (reader_.joinable())
        reader_.join();
}

std::optional<std::string> LogField(const std::string& line, const std::string& key) {
    const std::string marker = key + "=";
    std::size_t at = 0;
    while ((at = line.find(marker, at)) != std::string::npos) {
        // The key must start the line or follow a space: "port" does not match inside
        // "http_port=80". The value runs to the next space or the end of the line.
        if (at == 0 || line[at - 1] == ' ') {
            std::size_t start = at + marker.size();
            std::size_t end = line.find(' ', start);
            return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
        }
        at += marker.size();
    }
    return std::nullopt;
}

namespace {

std::string Unescape(const std::string& cell) {
    std::string out;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        // A backslash at the very end of the cell has nothing to escape and is kept as it is.
        if (cell[i] == '\\' && i + 1 < cell.size()) {
            char c = cell[++i];
            out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        } else {
            out += cell[i];
        }
    }
    return out;
}

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (;;) {
        std::size_t tab = line.find('\t', start);
        // Empty cells are kept so that column numbers stay aligned: "a\t\tb" gives three cells,
        // and an empty line gives one.
        cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return cells;
        start = tab + 1;
    }
}

std::string Quote(const std::string& value) {
    std::string out = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

} // namespace

std::map<std::string, std::string> LoadEnglishTexts(const std::filesystem::path& table) {
    std::map<std::string, std::string> texts;
    std::ifstream in(table);
    std::string line;
    if (!std::getline(in, line))
        return texts;
    std::vector<std::string> header = SplitTabs(line);
    std::size_t english = 0;
    for (std::size_t i = 0; i < header.size(); ++i)
        if (header[i] == "English")
            english = i;
    // Column 0 holds the terms, so index 0 can stand for "no English column"; the result is then
    // an empty map, as for a file that cannot be read.
    if (english == 0)
        return texts;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> cells = SplitTabs(line);
        // Rows too short to reach the English column are skipped, and emplace keeps the first text
        // of a repeated term.
        if (cells.size() > english && !cells[0].empty())
            texts.emplace(cells[0], Unescape(cells[english]));
    }
    return texts;
}

std::string ExpandScript(const std::string& script, const std::map<std::string, std::string>& values) {
    std::string out;
    std::size_t at = 0;
    for (;;) {
        std::size_t open = script.find("${", at);
        if (open == std::string::npos) {
            out.append(script, at, std::string::npos);
            return out;
        }
        std::size_t close = script.find('}', open);
        if (close == std::string::npos)
            throw std::runtime_error("script: unclosed ${");
        out.append(script, at, open - at);
        const std::string name = script.substr(open + 2, close - open - 2);
        auto it = values.find(name);
        if (it == values.end())
            throw std::runtime_error("script: no value for ${" + name + "}");
        // The value goes in with its own quotes, so a script writes ${LINE} bare: a"b becomes
        // "a\"b". Scanning resumes after the brace in the script, so a "${" inside a value is not
        // expanded.
        out += Quote(it->second);
        at = close + 1;
    }
}

} // namespace Zorvex::E2E
