/*
 * Reads and writes small files through POSIX calls, reporting failures as error codes. Both
 * writers first put the full content into a flushed temporary file in the target's folder, then
 * give it its final name in one step, so a reader never meets a half-written target. Flushing the
 * folder comes last, since the new name itself is recorded there. Descriptors are held by a small
 * owner that closes them on early returns.
 */
#include "host/services/PrivateFile.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Host::PrivateFile {
namespace {

// Must run right after the failed call, before another system call can change errno.
std::error_code LastError() {
    return {errno, std::generic_category()};
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now and reports a failed close (the last chance to see a write error on some file systems).
    std::error_code Close() {
        // Cleared before closing so that the destructor doesn't close the same number again, which
        // may by then belong to another open file.
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? std::error_code() : LastError();
    }

private:
    int fd_;
};

std::error_code WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return LastError();
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

std::error_code SyncFolder(const std::filesystem::path& folder) {
    // A target without a folder part has an empty parent path, which stands for the current
    // folder.
    Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) {
        return LastError();
    }
    if (::fsync(dir.get()) != 0) {
        return LastError();
    }
    return {};
}

// Creates a temporary file beside `target` holding `bytes`, flushed to the device. Its name is returned in
// `tempPath`.
std::error_code WriteTemporary(const std::filesystem::path& target, std::string_view bytes,
                               std::string& tempPath) {
    // In the same folder as the target, because rename() and link() don't work across file
    // systems. mkostemp() replaces the six X's in place, hence the writable, null-terminated copy.
    std::string pattern = target.string() + ".tmp.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    Fd fd(::mkostemp(name.data(), O_CLOEXEC)); // mkostemp creates the file with mode 0600
    if (fd.get() < 0) {
        return LastError();
    }
    tempPath.assign(name.data());
    std::error_code ec;
    if (::fchmod(fd.get(), 0600) != 0) {
        ec = LastError();
    }
    if (!ec) {
        ec = WriteAll(fd.get(), bytes);
    }
    if (!ec && ::fsync(fd.get()) != 0) {
        ec = LastError();
    }
    // The file is closed even after an earlier error, but that first error is the one returned.
    if (auto closeError = fd.Close(); !ec && closeError) {
        ec = closeError;
    }
    if (ec) {
        ::unlink(tempPath.c_str());
    }
    return ec;
}

} // namespace

ReadResult Read(const std::filesystem::path& file, std::size_t maxBytes) {
    ReadResult result;
    Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) {
            result.status = ReadStatus::Missing;
        } else {
            result.error = LastError();
        }
        return result;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        result.error = LastError();
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.error = std::make_error_code(std::errc::invalid_argument);
        return result;
    }
    // Refuses a big file before reading any of it; the check in the loop below is still needed
    // because the file may grow after fstat().
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        result.error = std::make_error_code(std::errc::file_too_large);
        return result;
    }
    std::string bytes;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            result.error = LastError();
            return result;
        }
        if (n == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (bytes.size() > maxBytes) {
            result.error = std::make_error_code(std::errc::file_too_large);
            return result;
        }
    }
    result.status = ReadStatus::Ok;
    result.bytes = std::move(bytes);
    return result;
}

std::error_code WriteAtomically(const std::filesystem::path& target, std::string_view bytes) {
    std::string temp;
    if (auto ec = WriteTemporary(target, bytes, temp)) {
        return ec;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        // Saved before unlink(), which may overwrite errno.
        auto ec = LastError();
        ::unlink(temp.c_str());
        return ec;
    }
    // A failure here is returned even though the target already has its new content.
    return SyncFolder(target.parent_path());
}

std::error_code CreateExclusive(const std::filesystem::path& target, std::string_view bytes) {
    std::string temp;
    if (auto ec = WriteTemporary(target, bytes, temp)) {
        return ec;
    }
    // link() fails with EEXIST instead of replacing, which rename() would do.
    std::error_code ec;
    // Once linked, the content has two names; removing the temporary one leaves the target in
    // place.
    if (::link(temp.c_str(), target.c_str()) != 0) {
        ec = LastError();
    }
    ::unlink(temp.c_str());
    if (ec) {
        return ec;
    }
    return SyncFolder(target.parent_path());
}

std::error_code Remove(const std::filesystem::path& target) {
    if (::unlink(target.c_str()) != 0) {
        // An already missing file counts as done, and with nothing changed the folder needs no
        // flush.
        if (errno == ENOENT) {
            return {};
        }
        return LastError();
    }
    return SyncFolder(target.parent_path());
}

} // namespace Host::PrivateFile
