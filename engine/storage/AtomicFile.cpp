#include "engine/storage/AtomicFile.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <signal.h>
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

/// Temporary files this process is writing right now: the orphan sweep leaves them alone. A name is
/// listed before its file is created and dropped only after the file is renamed or unlinked.
struct PendingTemporaries {
    std::mutex mutex;
    std::set<std::filesystem::path> names;
};

PendingTemporaries& Pending() {
    static PendingTemporaries pending;
    return pending;
}

/// Lists one temporary name as in progress for its lifetime.
class PendingTemporary {
public:
    explicit PendingTemporary(std::filesystem::path name) : name_(std::move(name)) {
        std::lock_guard lock(Pending().mutex);
        Pending().names.insert(name_);
    }
    ~PendingTemporary() {
        std::lock_guard lock(Pending().mutex);
        Pending().names.erase(name_);
    }
    PendingTemporary(const PendingTemporary&) = delete;
    PendingTemporary& operator=(const PendingTemporary&) = delete;

    const std::filesystem::path& path() const { return name_; }

private:
    std::filesystem::path name_;
};

std::string TemporaryPrefix(const std::filesystem::path& path) {
    return Format(".{0}.tmp-", path.filename().string());
}

/// A name of our own beside the target, so the rename never crosses file systems.
std::filesystem::path TemporaryName(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter{0};
    std::string name =
        Format("{0}{1}-{2}", TemporaryPrefix(path), static_cast<long>(::getpid()), counter.fetch_add(1));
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

/// Opens a fresh temporary file and lists it as in progress. A leftover of an earlier process that
/// had our process id may hold the first name tried; the next number is taken then.
int CreateTemporary(const std::filesystem::path& path, std::optional<PendingTemporary>& temp) {
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        temp.emplace(TemporaryName(path));
        int fd = ::open(temp->path().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

/// Creates the temporary file, fills it and flushes it to disk.
bool WriteTemporary(const std::filesystem::path& path, std::optional<PendingTemporary>& temp,
                    std::string_view bytes, std::string_view who) {
    int fd = CreateTemporary(path, temp);
    if (fd < 0) {
        return Fail(who, "create", temp->path(), errno);
    }
    int error = 0;
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temp->path().c_str());
        return Fail(who, "write", temp->path(), error);
    }
    return true;
}

/// The process id in a temporary name of `path`'s, or nothing when the name is not exactly
/// ".<file>.tmp-<pid>-<n>".
std::optional<long> TemporaryOwner(std::string_view name, const std::filesystem::path& path) {
    const std::string prefix = TemporaryPrefix(path);
    if (name.substr(0, prefix.size()) != prefix) {
        return std::nullopt;
    }
    name.remove_prefix(prefix.size());
    const std::size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == name.size()) {
        return std::nullopt;
    }
    const auto isDigits = [](std::string_view text) {
        return text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    long pid = 0;
    const std::string_view pidText = name.substr(0, dash);
    if (!isDigits(pidText) || !isDigits(name.substr(dash + 1)) ||
        std::from_chars(pidText.data(), pidText.data() + pidText.size(), pid).ec != std::errc() || pid <= 0 ||
        pid > INT_MAX) {
        return std::nullopt;
    }
    return pid;
}

/// Another live process may be saving the same file: its temporary file is not ours to take.
bool OwnedByAnotherLiveProcess(long pid) {
    if (pid == static_cast<long>(::getpid())) {
        return false;
    }
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

/// Removes one leftover unless a save of this process is writing it; true when removed.
bool RemoveIfOrphan(const std::filesystem::path& candidate) {
    std::lock_guard lock(Pending().mutex);
    if (Pending().names.count(candidate) != 0) {
        return false;
    }
    std::error_code error;
    return std::filesystem::remove(candidate, error);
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
    std::optional<PendingTemporary> temp;
    if (!WriteTemporary(path, temp, bytes, "AtomicFile.Write")) {
        return false;
    }
    if (::rename(temp->path().c_str(), path.c_str()) != 0) {
        int error = errno;
        ::unlink(temp->path().c_str());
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
    std::optional<PendingTemporary> temp;
    if (!WriteTemporary(path, temp, bytes, "AtomicFile.KeepAside")) {
        return std::nullopt;
    }
    if (auto copied = MoveToFreeName(temp->path(), path, error)) {
        return copied;
    }
    ::unlink(temp->path().c_str());
    Fail("AtomicFile.KeepAside", "keep a copy of", path, error);
    return std::nullopt;
}

std::size_t AtomicFile::RemoveOrphans(const std::filesystem::path& path) {
    if (path.empty() || !path.has_filename()) {
        return 0;
    }
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    std::error_code error;
    std::size_t removed = 0;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::optional<long> owner = TemporaryOwner(it->path().filename().string(), path);
        std::error_code statusError;
        if (!owner || !it->is_regular_file(statusError) || OwnedByAnotherLiveProcess(*owner)) {
            continue;
        }
        removed += RemoveIfOrphan(path.parent_path() / it->path().filename()) ? 1 : 0;
    }
    if (removed > 0) {
        Log::Info(Format("AtomicFile.RemoveOrphans: removed {0} unfinished save(s) of '{1}'", removed,
                         path.string()));
    }
    return removed;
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
