#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace Host::PrivateFile {

// Small files that only this user may read (mode 0600), replaced atomically so that a crash leaves either
// the old content or the new one, never a mix.

enum class ReadStatus { Ok, Missing, Failed };

struct ReadResult {
    ReadStatus status = ReadStatus::Failed;
    std::string bytes;
    std::error_code error; // set when status is Failed
};

// Reads a regular file of at most `maxBytes`; a larger file, or one that is not a regular file, fails.
[[nodiscard]] ReadResult Read(const std::filesystem::path& file, std::size_t maxBytes);

// Writes `bytes` to a new temporary file beside `target` (mode 0600), flushes it to the device, renames it
// over `target` and flushes the folder.
[[nodiscard]] std::error_code WriteAtomically(const std::filesystem::path& target, std::string_view bytes);

// Like WriteAtomically, but never replaces an existing `target`: returns std::errc::file_exists then. Two
// processes racing to create the same file end with exactly one of the two contents.
[[nodiscard]] std::error_code CreateExclusive(const std::filesystem::path& target, std::string_view bytes);

// Removes `target` and flushes the folder; a missing file is not an error.
[[nodiscard]] std::error_code Remove(const std::filesystem::path& target);

} // namespace Host::PrivateFile
