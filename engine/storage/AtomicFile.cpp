#include "engine/storage/AtomicFile.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace engine {
namespace {

std::string ErrorText(int error) {
    return std::strerror(error);
}

bool Fail(std::string_view who, std::string_view what, const std::filesystem::path& path, int error) {
    Log::Error(Format("{0}: cannot {1} '{2}': {3}", who, what, path.string(), ErrorText(error)));
    return false;
}

/// A name of our own beside the target, so the rename never crosses file systems.
std::filesystem::path TemporaryName(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter{0};
    std::string name = Format(".{0}.tmp-{1}-{2}", path.filename().string(), static_cast<long>(::getpid()),
                              counter.fetch_add(1));
    return path.parent_path() / name;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

/// Creates the temporary file, fills it and flushes it to disk.
bool WriteTemporary(const std::filesystem::path& temp, std::string_view bytes, std::string_view who) {
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return Fail(who, "create", temp, errno);
    }
    int error = 0;
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temp.c_str());
        return Fail(who, "write", temp, error);
    }
    return true;
}

/// The rename is only durable once the folder entry itself is on disk.
void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

constexpr int kMaxKeptCopies = 10000;

/// Renames without ever replacing `to`; 0 or the error number (EEXIST when `to` exists).
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // File systems without the flag: a hard link also fails on an existing name.
    if (::link(from.c_str(), to.c_str()) != 0) {
        return errno;
    }
    ::unlink(from.c_str());
    return 0;
}

/// Renames `from` to "<base>.damaged-<n>" with the first free n; the new name, or nothing with
/// the error number in `error`.
std::optional<std::filesystem::path> MoveToFreeName(const std::filesystem::path& from,
                                                    const std::filesystem::path& base, int& error) {
    for (int n = 1; n <= kMaxKeptCopies; ++n) {
        std::filesystem::path target = base;
        target += Format(".damaged-{0}", n);
        error = RenameNoReplace(from, target);
        if (error == 0) {
            SyncFolder(base.parent_path());
            return target;
        }
        if (error != EEXIST) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

bool AtomicFile::Write(const std::filesystem::path& path, std::string_view bytes) {
    if (path.empty() || !path.has_filename()) {
        Log::Error(Format("AtomicFile.Write: '{0}' does not name a file", path.string()));
        return false;
    }
    std::filesystem::path temp = TemporaryName(path);
    if (!WriteTemporary(temp, bytes, "AtomicFile.Write")) {
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int error = errno;
        ::unlink(temp.c_str());
        return Fail("AtomicFile.Write", "replace", path, error);
    }
    SyncFolder(path.parent_path());
    return true;
}

std::optional<std::filesystem::path> AtomicFile::KeepAside(const std::filesystem::path& path,
                                                           std::string_view bytes) {
    int error = 0;
    if (auto moved = MoveToFreeName(path, path, error)) {
        return moved;
    }
    // The file could not be moved (gone, or the folder refuses): keep the bytes as read instead.
    std::filesystem::path temp = TemporaryName(path);
    if (!WriteTemporary(temp, bytes, "AtomicFile.KeepAside")) {
        return std::nullopt;
    }
    if (auto copied = MoveToFreeName(temp, path, error)) {
        return copied;
    }
    ::unlink(temp.c_str());
    Fail("AtomicFile.KeepAside", "keep a copy of", path, error);
    return std::nullopt;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return content;
}

}  // namespace engine
