/*
 * Names, stores, finds, deletes and loads ghost files on disk. A save runs as a chain: Serialize
 * fills a buffered writer, the writer feeds a gzip sink, the sink writes to a temporary file, and
 * that file is renamed over the target at the very end. Errors inside the chain are thrown and
 * become a logged false in Save. Loading goes the other way, from a size check through the whole
 * file's bytes to Deserialize, and empties the caller's recording first. Paths come from
 * GetGhostPath, which returns an empty path when there is no data folder, and the other functions
 * take an empty path as nothing to do or as a failure.
 */
#include "replay/GhostTools.h"

#include "core/common/LittleEndianWriter.h"
#include "engine/log/Log.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DataFolder.h"

#include <zlib.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace zephrin {
namespace {

/// The slot as at least two digits, the sign before them.
std::string SlotText(int slot) {
    // Widened first, because the lowest int has no positive counterpart in int. Slot 7 gives "07",
    // -3 gives "-03" and 123 stays "123".
    const long long value = slot;
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (digits.size() < 2) {
        digits.insert(0, 2 - digits.size(), '0');
    }
    return value < 0 ? "-" + digits : digits;
}

/// The id with control characters shown as '?', for a log line.
std::string Printable(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the test below as
        // control characters; unsigned, the bytes of UTF-8 letters are kept.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            c = '?';
        }
    }
    return out;
}

std::string SystemError(int error) {
    return std::strerror(error);
}

/// A worker must not write to the log itself; the line waits for the next frame.
void LogFromAnyThread(std::string line) {
    engine::MainThreadQueue::Post([line = std::move(line)] { engine::Log::Error(line); });
}

/// Owns the temporary file a save writes; removes it unless it was moved into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::filesystem::path& target) : path_(NameBeside(target)) {
        // O_EXCL makes the open fail when the name is already taken, so an existing file is never
        // written into.
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            // Throwing from the constructor means the destructor does not run, so a file that was
            // not created here is not unlinked.
            throw std::runtime_error("cannot create '" + path_.string() + "': " + SystemError(errno));
        }
    }
    // Runs on each way out of a save. After MoveTo the descriptor is -1 and is not closed twice,
    // while a failed rename leaves kept_ false and the temporary file is removed.
    ~TemporaryFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (!kept_) {
            ::unlink(path_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    void Write(const uint8_t* bytes, std::size_t count) {
        while (count > 0) {
            // write may take fewer bytes than asked, so the loop moves on by what was written; a
            // call interrupted by a signal before writing anything is simply repeated.
            const ssize_t written = ::write(fd_, bytes, count);
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                throw std::runtime_error("cannot write '" + path_.string() + "': " + SystemError(errno));
            }
            bytes += written;
            count -= static_cast<std::size_t>(written);
        }
    }

    /// Flushes to disk, closes and renames over `target`.
    void MoveTo(const std::filesystem::path& target) {
        // The data must be on disk before the rename, or a power loss could leave the final name
        // pointing at incomplete contents. The error number is saved at once because close may
        // overwrite it.
        const bool synced = ::fsync(fd_) == 0;
        const int syncError = errno;
        const bool closed = ::close(fd_) == 0;
        // Cleared before any throw, as the descriptor must not be closed again by the destructor.
        fd_ = -1;
        if (!synced || !closed) {
            throw std::runtime_error("cannot write '" + path_.string() +
                                     "': " + SystemError(synced ? errno : syncError));
        }
        // Within one file system rename replaces the target in a single step, so a reader sees
        // either the whole old ghost or the whole new one.
        if (::rename(path_.c_str(), target.c_str()) != 0) {
            throw std::runtime_error("cannot replace '" + target.string() + "': " + SystemError(errno));
        }
        kept_ = true;
        SyncFolder(target.parent_path());
    }

private:
    // Staying in the target's folder keeps the rename within one file system. The process id and
    // an atomic counter keep names apart between processes and threads: target "07abc" in process
    // 1234 first gives ".07abc.tmp-1234-0".
    static std::filesystem::path NameBeside(const std::filesystem::path& target) {
        static std::atomic<unsigned> counter{0};
        return target.parent_path() /
               ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                std::to_string(counter.fetch_add(1)));
    }
    /// The rename is durable only once the folder entry is on disk.
    static void SyncFolder(const std::filesystem::path& folder) {
        // A target without a folder part lies in the current directory, hence ".". A failure here
        // is ignored, since the new file is already in place.
        const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }

    std::filesystem::path path_;
    int fd_ = -1;
    bool kept_ = false;
};

/// A gzip compressor at its fastest level writing into the temporary file.
class GzipFileSink {
public:
    explicit GzipFileSink(TemporaryFile& file) : file_(file) {
        // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its
        // own, which gives the file the 1F 8B start that the reader looks for.
        if (deflateInit2(&stream_, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            throw std::runtime_error("cannot start the compressor");
        }
    }
    ~GzipFileSink() { deflateEnd(&stream_); }
    GzipFileSink(const GzipFileSink&) = delete;
    GzipFileSink& operator=(const GzipFileSink&) = delete;

    void Write(std::span<const uint8_t> bytes) {
        stream_.next_in = const_cast<Bytef*>(bytes.data());
        stream_.avail_in = static_cast<uInt>(bytes.size());
        Run(Z_NO_FLUSH);
    }
    // Needed once, after the last Write: it pushes out what the compressor still holds and the
    // gzip trailer. Without it the file would read as cut short.
    void Finish() { Run(Z_FINISH); }

private:
    void Run(int flush) {
        int result = Z_OK;
        // A completely filled output buffer may mean more is waiting, so deflate is called again
        // until room is left over; finishing also goes on until the stream end is reported.
        // Z_BUF_ERROR is no failure here: it can follow a buffer that was filled exactly, and adds
        // no bytes.
        do {
            stream_.next_out = out_;
            stream_.avail_out = sizeof out_;
            result = deflate(&stream_, flush);
            if (result == Z_STREAM_ERROR) {
                throw std::runtime_error("the compressor failed");
            }
            file_.Write(out_, sizeof out_ - stream_.avail_out);
        } while (stream_.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    }

    TemporaryFile& file_;
    z_stream stream_{};
    uint8_t out_[GhostTools::kWriteBufferBytes];
};

// The order is fixed: flush the writer into the sink, finish the gzip stream, free the compressor,
// then move the file. A throw at any earlier step destroys the sink before the file it refers to,
// and the target stays untouched.
void WriteGhostFile(const RaceReplayData& recording, const std::filesystem::path& target) {
    TemporaryFile file(target);
    // On the heap because the sink contains a 64 KiB output buffer, a lot for a worker's stack.
    auto sink = std::make_unique<GzipFileSink>(file);
    LittleEndianWriter writer([&sink](std::span<const uint8_t> bytes) { sink->Write(bytes); },
                              GhostTools::kWriteBufferBytes);
    GhostTools::Serialize(recording, writer);
    writer.Flush();
    sink->Finish();
    sink.reset();
    file.MoveTo(target);
}

}  // namespace

const std::string& GhostTools::Folder() {
    // Computed once and kept for the whole run, an empty result included. If creating the folder
    // fails, the path is still returned and the error only logged.
    static const std::string folder = [] {
        const std::filesystem::path persistent = engine::DataFolder::PersistentDataPath();
        if (persistent.empty()) {
            // No data folder is known (already logged): ghosts are neither read nor written.
            return std::string();
        }
        std::string path = persistent.string() + "/Zizi/";
        std::error_code error;
        std::filesystem::create_directories(path, error);
        if (error) {
            engine::Log::Error("GhostTools: cannot create the ghost folder '" + path +
                               "': " + error.message());
        }
        return path;
    }();
    return folder;
}

std::string GhostTools::CheckedRaceId(std::string_view raceId) {
    // Two dots are refused anywhere in the id, so "a..b" fails as well as "../a".
    bool refused = raceId.find("..") != std::string_view::npos;
    for (const char c : raceId) {
        const auto byte = static_cast<unsigned char>(c);
        refused = refused || c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F;
    }
    if (refused) {
        engine::Log::Error("GhostTools: race id refused, it could name a file outside the ghost folder: '" +
                           Printable(raceId) + "'");
        return {};
    }
    return std::string(raceId);
}

std::string GhostTools::GetGhostPath(int slot, std::string_view raceId, bool fromEvent) {
    const std::string& folder = Folder();
    if (folder.empty()) {
        return {};
    }
    // Slot 3, id "abc" and an event race give the name "03abce". A refused id adds nothing, so the
    // name is then just "03e".
    return folder + SlotText(slot) + CheckedRaceId(raceId) + (fromEvent ? "e" : "");
}

bool GhostTools::GhostFileExists(int slot, std::string_view raceId, bool fromEvent) {
    const std::string path = GetGhostPath(slot, raceId, fromEvent);
    std::error_code error;
    // The error-code overload does not throw, and a folder with that name counts as no ghost.
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

void GhostTools::DeleteGhostFile(int slot, std::string_view raceId, bool fromEvent) {
    const std::string path = GetGhostPath(slot, raceId, fromEvent);
    // unlink, not a general remove: a folder of that name is no ghost and stays.
    if (path.empty() || ::unlink(path.c_str()) == 0 || errno == ENOENT) {
        return;
    }
    engine::Log::Error("GhostTools.DeleteGhostFile: cannot delete '" + path + "': " + SystemError(errno));
}

bool GhostTools::Save(const RaceReplayData& recording, std::string_view path) {
    try {
        const std::filesystem::path target(path);
        // A path ending in a separator has no file name and is refused before anything is created.
        if (path.empty() || !target.has_filename()) {
            throw std::runtime_error("'" + std::string(path) + "' does not name a file");
        }
        WriteGhostFile(recording, target);
        return true;
    } catch (const std::exception& error) {
        LogFromAnyThread(std::string("GhostTools.Save: ") + error.what());
        return false;
    }
}

bool GhostTools::TryLoadFile(std::string_view path, RaceReplayData& recording) {
    recording = RaceReplayData{};
    if (path.empty()) {
        return false;
    }
    const std::filesystem::path file(path);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // Only a size that could be read is judged here; a missing file falls through to ReadFile,
    // which then yields no bytes.
    if (!error && size > static_cast<std::uintmax_t>(kMaxFileBytes)) {
        engine::Log::Error("GhostTools.TryLoadFile: '" + file.string() + "' is too large for a ghost (" +
                           std::to_string(size) + " bytes)");
        return false;
    }
    const std::optional<std::string> bytes = engine::ReadFile(file);
    return bytes && TryLoadAsset(*bytes, recording);
}

bool GhostTools::TryLoadAsset(std::string_view bytes, RaceReplayData& recording) {
    recording = RaceReplayData{};
    std::optional<RaceReplayData> loaded;
    if (!Deserialize(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), loaded)) {
        return false;
    }
    // The dereference relies on Deserialize having filled the optional whenever it returns true.
    recording = std::move(*loaded);
    return true;
}

}  // namespace zephrin
