/*
 * Picks the folder for the user's data from an override or two environment values, creates it, and
 * returns either the path or an error text. Open runs Resolve, which creates nothing, and then
 * Create, which makes the folders.
 */
#include "host/services/DataDirectory.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

namespace Host {
namespace {

// getenv gives null for an unset variable, and std::string must not be built from null. Unset and
// empty look the same from here on.
std::string EnvValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

} // namespace

DataDirectoryEnvironment DataDirectoryEnvironment::FromProcess() {
    return {EnvValue("XDG_DATA_HOME"), EnvValue("HOME")};
}

std::optional<std::filesystem::path> DataDirectory::Resolve(const std::filesystem::path& overrideDir,
                                                            const DataDirectoryEnvironment& env) {
    if (!overrideDir.empty()) {
        std::error_code ec;
        auto absolute = std::filesystem::absolute(overrideDir, ec);
        // An absolute path stays valid if the working directory changes later; if it cannot be
        // formed, the override is used as given.
        return ec ? overrideDir : absolute;
    }
    if (!env.xdgDataHome.empty()) {
        std::filesystem::path base(env.xdgDataHome);
        if (base.is_absolute()) {
            return base / kAppFolder;
        }
    }
    if (!env.home.empty()) {
        std::filesystem::path home(env.home);
        if (home.is_absolute()) {
            return home / ".local" / "share" / kAppFolder;
        }
    }
    return std::nullopt;
}

std::error_code DataDirectory::Create(const std::filesystem::path& dir) {
    if (dir.empty()) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    // Walk down from the root so that every folder we make gets 0700, not just the last one.
    std::filesystem::path current;
    // For /home/u/.local the steps are /, /home, /home/u and /home/u/.local. A trailing slash
    // yields an empty last part, which is skipped.
    for (const auto& part : dir.lexically_normal()) {
        if (part.empty()) {
            continue;
        }
        current /= part;
        if (::mkdir(current.c_str(), 0700) == 0) {
            continue;
        }
        // Saved at once, because the stat call below may overwrite errno.
        int err = errno;
        if (err != EEXIST) {
            // A parent we cannot write to may still exist; only the stat below decides.
            struct stat st {};
            if (::stat(current.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
                continue;
            }
            return {err, std::generic_category()};
        }
        // EEXIST is also the answer for a plain file. stat follows links, so a link to a folder is
        // accepted.
        struct stat st {};
        if (::stat(current.c_str(), &st) != 0) {
            return {errno, std::generic_category()};
        }
        if (!S_ISDIR(st.st_mode)) {
            return std::make_error_code(std::errc::not_a_directory);
        }
    }
    return {};
}

DataDirectory DataDirectory::Open(const std::filesystem::path& overrideDir,
                                  const DataDirectoryEnvironment& env) {
    auto resolved = Resolve(overrideDir, env);
    if (!resolved) {
        return {{}, "no data directory: neither XDG_DATA_HOME nor HOME is an absolute path"};
    }
    if (auto ec = Create(*resolved)) {
        return {{}, "cannot create the data directory " + resolved->string() + ": " + ec.message()};
    }
    return {*resolved, {}};
}

} // namespace Host
