#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace Host {

// The environment values that decide where the user's data lives.
struct DataDirectoryEnvironment {
    std::string xdgDataHome; // $XDG_DATA_HOME, empty when unset
    std::string home;        // $HOME, empty when unset

    static DataDirectoryEnvironment FromProcess();
};

// Where the client keeps its settings, credentials and device identifier.
struct DataDirectory {
    std::filesystem::path path; // empty when none could be resolved or created
    std::string error;          // why, when `path` is empty

    bool Ok() const { return !path.empty(); }

    // The folder name under the XDG data home.
    static constexpr const char* kAppFolder = "zorvex";

    // The override when it is not empty; else $XDG_DATA_HOME/zorvex when that is an absolute path (the XDG
    // rule: a relative value is ignored); else $HOME/.local/share/zorvex; else nothing.
    [[nodiscard]] static std::optional<std::filesystem::path>
    Resolve(const std::filesystem::path& overrideDir, const DataDirectoryEnvironment& env);

    // Creates `dir` and any missing parents, each new folder with mode 0700. An existing folder is left as
    // it is. Fails when the path, or one of its parents, exists and is not a folder.
    [[nodiscard]] static std::error_code Create(const std::filesystem::path& dir);

    // Resolve, then Create: the folder the application uses (the --data-dir override, or the XDG one).
    [[nodiscard]] static DataDirectory
    Open(const std::filesystem::path& overrideDir = {},
         const DataDirectoryEnvironment& env = DataDirectoryEnvironment::FromProcess());
};

} // namespace Host
