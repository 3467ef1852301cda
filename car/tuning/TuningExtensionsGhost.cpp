/*
 * Converts a ghost's tuning record between a struct and little-endian bytes, and reads it from
 * Base64 text. Writing and reading walk the same visitor, ForEachFirstGroupField, and then handle
 * bodyDownForceRear by hand, so the two directions agree on field order. Both reading overloads
 * end in ReadRecord, which alone decides whether a short record still counts as a success.
 */
#include "car/tuning/GhostTuning.h"
#include "car/tuning/TuningExtensions.h"
#include "core/common/LittleEndianReader.h"
#include "core/common/LittleEndianWriter.h"
#include "data/gamedata/GameDataListCodec.h"
#include "engine/log/Log.h"

#include <exception>
#include <string>

namespace zephrin {
namespace {

struct FieldReader {
    LittleEndianReader& reader;
    void operator()(int32_t& field) const { field = reader.ReadInt32(); }
    void operator()(float& field) const { field = reader.ReadFloat(); }
};

struct FieldWriter {
    LittleEndianWriter& writer;
    void operator()(int32_t field) const { writer.WriteInt32(field); }
    void operator()(float field) const { writer.WriteFloat(field); }
};

/// Reads both field groups; `group` tells which one was being read when a read failed.
/// True when the first group was read whole: a missing last field is the older record form.
bool ReadRecord(GhostTuning& tuning, LittleEndianReader& reader, std::string_view prefix) {
    // Fields behind a failed read then hold their defaults instead of values from an earlier
    // ghost.
    tuning = GhostTuning{};
    int group = 1;
    try {
        GhostTuning::ForEachFirstGroupField(tuning, FieldReader{reader});
        group = 2;
        // Set before the read, because a throwing ReadFloat skips the second assignment and so
        // leaves 8 in place.
        tuning.bodyDownForceRear = 8.0f;
        tuning.bodyDownForceRear = reader.ReadFloat();
    } catch (const std::exception&) {
        // The group number ends the message: a record cut in the first group logs an error ending
        // in 1, one lacking only the last field a warning ending in 2.
        const std::string line = std::string(prefix) + std::to_string(group);
        if (group == 2) {
            engine::Log::Warning(line);
        } else {
            engine::Log::Error(line);
        }
    }
    return group == 2;
}

}  // namespace

void TuningExtensions::SerializeGhostTuning(const GhostTuning& tuning, LittleEndianWriter& writer) {
    GhostTuning::ForEachFirstGroupField(tuning, FieldWriter{writer});
    writer.WriteFloat(tuning.bodyDownForceRear);
}

bool TuningExtensions::SerializeGhostTuning(const GhostTuning& tuning, std::vector<uint8_t>& bytes) {
    LittleEndianWriter writer;
    SerializeGhostTuning(tuning, writer);
    bytes = writer.TakeBytes();
    return true;
}

bool TuningExtensions::DeserializeGhostTuning(GhostTuning& tuning, LittleEndianReader& reader) {
    return ReadRecord(tuning, reader, "TuningExtensions.DeserializeGhostTuning: tuning 2 ");
}

bool TuningExtensions::DeserializeGhostTuning(GhostTuning& tuning, std::string_view text) {
    constexpr std::string_view kPrefix = "TuningExtensions.DeserializeGhostTuning: tuning 1 ";
    if (text.empty()) {
        return false;
    }
    const auto bytes = GameDataListCodec::Base64Decode(text);
    if (!bytes) {
        // Undecodable text resets the tuning, while empty text or an empty decoded result returns
        // false with the caller's values untouched.
        tuning = GhostTuning{};
        engine::Log::Error(std::string(kPrefix) + "1");
        return false;
    }
    if (bytes->empty()) {
        return false;
    }
    LittleEndianReader reader(*bytes);
    return ReadRecord(tuning, reader, kPrefix);
}

}  // namespace zephrin
