#pragma once

#include "replay/RaceReplayData.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zephrin {

class LittleEndianWriter;

/// Ghost files: a recorded race stored as a gzip stream of the little-endian ghost body (format
/// version 4) in the ghost folder, and read back for a ghost car or a built-in tandem partner.
/// A ghost file stores no effect, damage or opponent data. Save is safe on a worker thread and
/// touches no engine object; everything else runs on the main thread.
class GhostTools {
public:
    /// Largest ghost body accepted, bytes (128 MiB); a hostile file cannot exhaust memory.
    static constexpr int64_t kMaxBodyBytes = 134217728;
    /// Largest ghost file read, bytes: room for the largest body even where gzip cannot shrink it.
    static constexpr int64_t kMaxFileBytes = kMaxBodyBytes + kMaxBodyBytes / 64;
    /// Most traffic tracks a ghost may hold: each costs far more memory than its bytes in the file,
    /// and a recording keeps far fewer.
    static constexpr int32_t kMaxTrafficTracks = 65536;
    /// Decompression step, bytes.
    static constexpr std::size_t kInflateChunkBytes = 8192;
    /// Writing buffer in front of the compressor, bytes.
    static constexpr std::size_t kWriteBufferBytes = 65536;

    /// The persistent-data folder followed by "/Zizi/"; computed, and created, on first use.
    static const std::string& Folder();
    /// Folder + slot as two digits + race id + "e" for an event race. A race id that could name
    /// a file outside the folder is refused as an empty one.
    static std::string GetGhostPath(int slot, std::string_view raceId, bool fromEvent);
    static bool GhostFileExists(int slot, std::string_view raceId, bool fromEvent);
    /// A missing file is no failure; other failures are logged, nothing is thrown.
    static void DeleteGhostFile(int slot, std::string_view raceId, bool fromEvent);
    /// The race id, or empty (logged) when it holds a path separator, "..", NUL or a control
    /// character.
    static std::string CheckedRaceId(std::string_view raceId);

    /// Writes the ghost to a temporary file beside `path`, flushed to disk, then renamed over it:
    /// a failed save keeps the previous ghost. False (logged through the main-thread queue, since
    /// this runs on a worker) when the recording could not be read back or the write failed.
    static bool Save(const RaceReplayData& recording, std::string_view path);
    /// Writes the ghost body. Throws std::runtime_error before writing anything when the recording
    /// would not read back (counts that differ, no frames, non-finite values, bad timestamps).
    static void Serialize(const RaceReplayData& recording, LittleEndianWriter& writer);
    /// The body without compression; false with `bytes` empty when it cannot be written.
    static bool SerializeToBytes(const RaceReplayData& recording, std::vector<uint8_t>& bytes);

    /// Reads a ghost body, gzip-compressed (starting 1F 8B) or not. False with `recording` empty
    /// when the bytes are empty or hold no frame (no log), or are damaged (logged).
    static bool Deserialize(std::span<const uint8_t> bytes, std::optional<RaceReplayData>& recording);
    /// Reads the file; false with `recording` reset when it is missing or unreadable (no log
    /// beyond the reader's), or larger than any ghost (logged, not read).
    static bool TryLoadFile(std::string_view path, RaceReplayData& recording);
    /// From a built-in recording's bytes.
    static bool TryLoadAsset(std::string_view bytes, RaceReplayData& recording);
};

}  // namespace zephrin
