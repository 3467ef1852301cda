/*
 * Drives one tandem race for each ghost index in the catalogue and writes each recording as a
 * gzip-compressed ghost file. Run boots a headless session, picks the levels, queues them as races
 * and plays them; OnRaceDriven is the session hook that takes each finished recording and hands it
 * to WriteCompact. The two are tied by order: levels_ and the queued races line up, and raceIndex_
 * steps through them. Failures inside the hook are kept in writeFailed_ until Run returns its
 * result.
 */
#include "app/GhostRecording.h"

#include "core/context/GameContext.h"
#include "data/gamedata/GameDataDictExtensions.h"
#include "data/gamedata/GameDataManager.h"
#include "data/gamedata/LevelRecords.h"
#include "data/settings_records/Ghosts.h"
#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/storage/AtomicFile.h"
#include "flow/race/StateRace.h"
#include "replay/GhostTools.h"
#include "replay/RaceReplayData.h"
#include "replay/RaceReplayRecorder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <system_error>
#include <tuple>

namespace zephrin::app {
namespace {

using engine::Log;

constexpr std::string_view kFileEnding = ".bytes";

// The whole body as one gzip stream (gzip framing: window bits 15 + 16), at the best level: the
// files ship with the game, so size matters more than the time to write them.
bool Gzip(const std::vector<uint8_t>& body, std::string& out) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
        return false;
    }
    // The buffer is sized for the worst case up front, because the stream is compressed in a
    // single deflate call with no loop to supply more room.
    out.resize(deflateBound(&stream, static_cast<uLong>(body.size())) + 32);
    stream.next_in = const_cast<Bytef*>(body.data());
    stream.avail_in = static_cast<uInt>(body.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    // Cuts the worst-case buffer down to the bytes really produced. Only Z_STREAM_END below means
    // that the whole body went in and the gzip trailer was written.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return result == Z_STREAM_END;
}

}  // namespace

GhostRecording::GhostRecording(Options options) : options_(std::move(options)) {}

std::vector<GhostRecording::Level> GhostRecording::LevelsByGhostIndex(const std::vector<Level>& levels) {
    std::map<int32_t, Level> first;
    // The first level in the given order wins its index, and the map returns them by rising index:
    // levels with indices 2, 0, 2, -1 give the level for 0 and then the earlier of the two for 2.
    // A negative index means no ghost and is skipped.
    for (const Level& level : levels) {
        if (level.ghostIndex >= 0) {
            first.try_emplace(level.ghostIndex, level);
        }
    }
    std::vector<Level> chosen;
    for (const auto& entry : first) {
        chosen.push_back(entry.second);
    }
    return chosen;
}

std::string GhostRecording::NameOf(int32_t ghostIndex, const std::vector<std::string>& listed) {
    const auto at = static_cast<std::size_t>(ghostIndex);
    // The sign test comes before the converted index is used, since a negative number turns into a
    // huge one. With one listed name, index 0 gives that name and index 3 gives "TandemGhost3".
    if (ghostIndex >= 0 && at < listed.size() && !listed[at].empty()) {
        return listed[at];
    }
    return "TandemGhost" + std::to_string(ghostIndex);
}

std::vector<std::string> GhostRecording::ListedNames(const std::vector<Recorded>& recorded,
                                                     const std::vector<std::string>& listed) {
    // A name's position in the list is its ghost index, so gaps are filled instead of closed up.
    // Two listed names and a recorded ghost 4 make the highest index 4 and give five names, with 2
    // and 3 generated. With nothing listed or recorded it stays -1 and the list is empty.
    int32_t highest = static_cast<int32_t>(listed.size()) - 1;
    for (const Recorded& ghost : recorded) {
        highest = std::max(highest, ghost.level.ghostIndex);
    }
    std::vector<std::string> names;
    for (int32_t index = 0; index <= highest; ++index) {
        names.push_back(NameOf(index, listed));
    }
    return names;
}

std::string GhostRecording::AssetText(const std::vector<std::string>& names) {
    std::string text = "{\n  \"items\": [";
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += (i == 0 ? "\"" : ", \"") + names[i] + "\"";
    }
    return text + "]\n}\n";
}

bool GhostRecording::WriteCompact(const RaceReplayData& recording, const std::filesystem::path& path) {
    // Works on a copy, so the caller's recording keeps its traffic. The file is not touched until
    // both serializing and compression have succeeded.
    RaceReplayData compact = recording;
    // A ghost car plays only the car's own tracks; traffic around it is the live race's.
    compact.traffic = std::vector<TrafficReplayTrack>{};
    std::vector<uint8_t> body;
    if (!GhostTools::SerializeToBytes(compact, body)) {
        Log::Error("GhostRecording.WriteCompact: the recording cannot be written as a ghost: " + path.string());
        return false;
    }
    std::string gzip;
    if (!Gzip(body, gzip)) {
        Log::Error("GhostRecording.WriteCompact: compression failed: " + path.string());
        return false;
    }
    return engine::AtomicFile::Write(path, gzip);
}

std::vector<GhostRecording::Level> GhostRecording::CatalogueLevels() {
    std::vector<std::string> keys;
    std::vector<std::tuple<int32_t, std::string, Level>> sorted;
    if (GameDataManager::GetAllKeysBySchema(TandemData::kSchema, keys)) {
        for (const std::string& key : keys) {
            std::shared_ptr<TandemData> record;
            if (GameDataDictExtensions::TryGetCustom(GameDataManager::Data(), key, record) && record != nullptr) {
                sorted.emplace_back(record->Sort, key, Level{record->GhostIndex, key, record->Seed});
            }
        }
    }
    // The key breaks ties in Sort, so the order does not depend on how the keys were listed. This
    // matters because LevelsByGhostIndex keeps the first level it meets for an index.
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    std::vector<Level> levels;
    for (const auto& entry : sorted) {
        levels.push_back(std::get<2>(entry));
    }
    return levels;
}

bool GhostRecording::Run() {
    std::error_code error;
    std::filesystem::create_directories(options_.dir, error);
    // The error code is tested and not the return value, which is also false when the folder
    // already exists.
    if (error) {
        Log::Error("GhostRecording: cannot create " + options_.dir.string() + ": " + error.message());
        return false;
    }
    SessionOptions session;
    session.seed = options_.seed;
    session.print = options_.print;
    session.saveGhosts = false;
    session.watchReplay = false;
    session.hooks = this;
    // The race list starts empty and is filled through game.options() after Boot, once the
    // catalogue has been read.
    session.races.clear();
    HeadlessSession game(session);
    if (!game.Boot()) {
        return false;
    }
    levels_ = LevelsByGhostIndex(CatalogueLevels());
    listed_ = Ghosts::Load().items;
    if (levels_.empty()) {
        Log::Error("GhostRecording: the catalogue has no tandem level with a ghost index");
        return false;
    }
    // Races and level keys are appended in step with levels_; OnRaceDriven finds its level by
    // counting, so a change in this order would put recordings under the wrong name. A level
    // without a seed is still recorded, with a warning.
    for (const Level& level : levels_) {
        game.options().races.push_back(RaceType::Tandem);
        game.options().raceLevels.push_back(level.key);
        if (level.seed == 0) {
            Log::Warning("GhostRecording: tandem level " + level.key +
                         " has no seed of its own; its road changes from race to race and so will not match the ghost");
        }
    }
    // Each ghost is driven alone: a partner recorded before would push the car about.
    if (GameContext* context = StateRace::Context()) {
        context->TandemGhostAssets = std::make_shared<std::vector<std::string>>();
    }
    const SessionSummary summary = game.Play();
    const std::vector<std::string> names = ListedNames(recorded_, listed_);
    if (options_.print) {
        for (const Recorded& ghost : recorded_) {
            std::printf("ghost %d on %s (seed %d): %s, %llu bytes, %d frames, %.1f s%s\n", ghost.level.ghostIndex,
                        ghost.level.key.c_str(), ghost.level.seed, ghost.path.string().c_str(),
                        static_cast<unsigned long long>(ghost.bytes), ghost.frames, ghost.seconds,
                        ghost.result.empty() ? "" : (", " + ghost.result).c_str());
        }
        std::printf("Ghosts asset for these files:\n%s", AssetText(names).c_str());
    }
    // Success needs a good session, no failed recording and one ghost per level; the count also
    // catches a race that never reached OnRaceDriven.
    return summary.ok && !writeFailed_ && recorded_.size() == levels_.size();
}

void GhostRecording::OnRaceDriven(const SessionRace& race) {
    if (race.type != RaceType::Tandem || raceIndex_ >= levels_.size()) {
        return;
    }
    // The index moves on before anything can fail, so a race that records nothing does not shift
    // the levels of the races after it.
    const Level level = levels_[raceIndex_++];
    const GameContext* context = StateRace::Context();
    const RaceReplayRecorder* recorder = context != nullptr ? context->ReplayRecorder.Get() : nullptr;
    // A missing context, recorder or replay all end up as a null recording, handled by the one
    // check below.
    const std::shared_ptr<const RaceReplayData> recording = recorder != nullptr ? recorder->BuildReplay() : nullptr;
    if (recording == nullptr || recording->frameCount <= 0) {
        Log::Error("GhostRecording: the race on " + level.key + " recorded nothing");
        writeFailed_ = true;
        return;
    }
    Recorded ghost{level, NameOf(level.ghostIndex, listed_)};
    ghost.path = options_.dir / (ghost.name + std::string(kFileEnding));
    ghost.frames = recording->frameCount;
    ghost.seconds = race.playSeconds;
    ghost.result = race.endedByRule ? "ended by its rule" : "ended from the pause";
    // A ghost joins recorded_ only after its file is written, so a failed one is left out of the
    // printed report and makes the count in Run fall short.
    if (!WriteCompact(*recording, ghost.path)) {
        writeFailed_ = true;
        return;
    }
    std::error_code error;
    // The error-code form is used so that a failed size query does not throw once the file has
    // been written.
    ghost.bytes = std::filesystem::file_size(ghost.path, error);
    recorded_.push_back(std::move(ghost));
}

}  // namespace zephrin::app
