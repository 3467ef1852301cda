#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Whole-file writes that never leave a half-written file behind.
class AtomicFile {
public:
    /// Writes the bytes to a temporary file in the same folder, flushes it to disk, renames it over
    /// `path` and flushes the folder. On failure the old file is untouched, the temporary file is
    /// removed, "AtomicFile.Write: ..." is logged and false returned.
    static bool Write(const std::filesystem::path& path, std::string_view bytes);
    /// Puts a damaged file aside as "<path>.damaged-<n>" with the first unused n (1, 2, ...), never
    /// replacing an existing file: the file is moved, or, when it cannot be, `bytes` (its content
    /// as read) are written there. The new name; nothing (with "AtomicFile.KeepAside: ..." logged)
    /// when neither worked.
    static std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& path,
                                                          std::string_view bytes);
    /// Removes the temporary files a killed or crashed save of `path` left beside it: names exactly
    /// ".<file>.tmp-<pid>-<n>" whose process is gone or is this one (a save of this process still in
    /// progress excepted). Any other file, and those of another live process, stay. The number removed.
    static std::size_t RemoveOrphans(const std::filesystem::path& path);
};

/// The whole content of a file; nothing when it is missing or cannot be read (no log).
std::optional<std::string> ReadFile(const std::filesystem::path& path);

}  // namespace engine
