/*
 * Draws opponents and their paints for one race from the level's pool and keeps both as comma
 * lists in CryptoPlayerPrefs. opponentIndexes and opponentPaints run in parallel: entry i of the
 * second is the paint of entry i of the first. That is why Load and Reset handle opponents before
 * paints, and why a change of one list needs a look at the other. ConfiguredOpponentsCount sets
 * the upper bound both for drawing and for accepting stored indexes. Without a level, the getters
 * fall back to 0, null, empty text or the base class's answer.
 */
#include "race/events/EventOpponentRace.h"

#include "core/context/OpponentRaceResult.h"
#include "core/localization/Localizer.h"
#include "data/gamedata/LevelRecords.h"
#include "data/gamedata/OpponentRecords.h"
#include "data/prefs/CryptoPlayerPrefs.h"
#include "data/settings_records/DesignerSettings.h"
#include "engine/log/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/random/Random.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <utility>

namespace zephrin {

EventOpponentRace::EventOpponentRace(int32_t index, std::shared_ptr<OpponentRaceData> level,
                                     std::shared_ptr<EventSettings> settings, bool load, bool forceSpecialCar,
                                     bool noSpecialCar)
    : AEvent(index, std::move(settings)), data(std::move(level)) {
    Reserve();
    // Runs in this constructor's body, once data is set, so any virtual call made from it reaches
    // the overrides of this class; from the AEvent constructor it would not.
    Initialize(load, forceSpecialCar, noSpecialCar);
}

void EventOpponentRace::Reserve() {
    opponentIndexes.reserve(2);
    opponentPaints.reserve(2);
}

int32_t EventOpponentRace::SpriteIndex() const { return data ? data->SpriteIndex : 0; }
int32_t EventOpponentRace::SpriteBackIndex() const { return data ? data->SpriteBackIndex : 0; }
std::string EventOpponentRace::LevelKey() const { return data ? data->Key : std::string(); }
int32_t EventOpponentRace::MaxAttempts() const { return Settings().OpponentRaceAttempts; }
std::shared_ptr<OpponentsPoolData> EventOpponentRace::SpecialCarPool() const {
    return data ? data->SpecialCars : nullptr;
}

void EventOpponentRace::Load() {
    AEvent::Load();
    // Opponents come first: LoadOpponentPaints compares its list with the size of opponentIndexes.
    LoadOpponents();
    LoadOpponentPaints();
}

void EventOpponentRace::Reset() {
    AEvent::Reset();
    GenerateOpponentIndexes();
    GenerateOpponentPaints();
}

bool EventOpponentRace::TryGetGoal(std::string& text, engine::Vector2Int& reward) const {
    if (!data) {
        return AEvent::TryGetGoal(text, reward);
    }
    text = Localizer::Translate("win");
    // The casts drop the fraction, so a reward of 150.9 is shown as 150; ApplyResult passes the
    // untruncated value on.
    reward = engine::Vector2Int(static_cast<int32_t>(data->Reward.x), static_cast<int32_t>(data->Reward.y));
    return true;
}

void EventOpponentRace::ApplyResult(const OpponentRaceResult& result) {
    ApplyGoalResult(result.Result == RaceResult::Ok, data ? data->Reward : engine::Vector2());
}

bool EventOpponentRace::TryGetOpponentIndexes(std::vector<int32_t>& indexes) const {
    indexes = opponentIndexes;
    return !indexes.empty();
}

bool EventOpponentRace::TryGetOpponentPaint(int32_t i, std::string& paint) const {
    paint.clear();
    if (data == nullptr || data->OpponentsPool == nullptr) {
        return false;
    }
    if (i < 0 || static_cast<std::size_t>(i) >= opponentPaints.size()) {
        return false;
    }
    // Two lookups: position i gives a paint index, and that index gives the text. Both are
    // range-checked, because the lists are public and can disagree with the pool.
    const int32_t paintIndex = opponentPaints[static_cast<std::size_t>(i)];
    const auto& paints = data->OpponentsPool->OpponentPaint;
    if (paintIndex < 0 || static_cast<std::size_t>(paintIndex) >= paints.size()) {
        return false;
    }
    paint = paints[static_cast<std::size_t>(paintIndex)];
    return true;
}

int32_t EventOpponentRace::ConfiguredOpponentsCount() const {
    const OpponentsPoolData* pool = data ? data->OpponentsPool.get() : nullptr;
    if (pool == nullptr || pool->OpponentsCarId.empty() || pool->OpponentTuning.empty() ||
        pool->OpponentPaint.empty()) {
        return 0;
    }
    const auto n = static_cast<int32_t>(std::min(pool->OpponentsCarId.size(), pool->OpponentTuning.size()));
    // With random paint any opponent can take any paint, so the paint list's length does not limit
    // the count. Otherwise an opponent's index is also its paint index and must exist there: 5
    // cars, 4 tunings and 3 paints give 4 with randomPaint and 3 without.
    return pool->randomPaint ? n : std::min(n, static_cast<int32_t>(pool->OpponentPaint.size()));
}

void EventOpponentRace::GenerateOpponentIndexes() {
    opponentIndexes.clear();
    const int32_t configured = ConfiguredOpponentsCount();
    if (configured < 1) {
        engine::Log::Error("EventOpponentRace.GenerateOpponentIndexes: в пуле нет полностью настроенных соперников.");
    } else {
        // Halves round to the even neighbour, as the designers' ranges expect.
        const engine::Vector2 spawn = data->OpponentsPool->MinMaxSpawn;
        const auto lo = std::max(0, engine::Mathf::RoundToInt(std::min(spawn.x, spawn.y)));
        const auto hi = std::max(0, engine::Mathf::RoundToInt(std::max(spawn.x, spawn.y)));
        // Range excludes its upper end, hence hi + 1. A spawn range of (3.5, 1.5) gives lo 2 and
        // hi 4, so 2, 3 or 4 is drawn; with 3 configured opponents a 4 becomes 3.
        const int32_t wanted = std::clamp(engine::Random::Range(lo, hi + 1), 0, configured);
        std::vector<int32_t> remaining;
        for (int32_t i = 0; i < configured; ++i) {
            remaining.push_back(i);
        }
        for (int32_t n = 0; n < wanted; ++n) {
            // Draws without replacement: each chosen index leaves remaining, so no opponent
            // appears twice. The clamp of wanted to configured keeps remaining from running empty
            // here.
            const auto at = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int32_t>(remaining.size())));
            opponentIndexes.push_back(remaining[at]);
            remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }
    SaveOpponents();
}

void EventOpponentRace::GenerateOpponentPaints() {
    opponentPaints.clear();
    const OpponentsPoolData* pool = data ? data->OpponentsPool.get() : nullptr;
    if (pool != nullptr && !pool->OpponentPaint.empty()) {
        const auto paints = static_cast<int32_t>(pool->OpponentPaint.size());
        for (const int32_t opponent : opponentIndexes) {
            opponentPaints.push_back(pool->randomPaint ? engine::Random::Range(0, paints) : opponent);
        }
    }
    SaveOpponentPaints();
}

void EventOpponentRace::LoadOpponents() {
    opponentIndexes.clear();
    const int32_t configured = ConfiguredOpponentsCount();
    for (const int32_t value : ParseCommaList(CryptoPlayerPrefs::GetString(Key("E_Opponents")))) {
        // The pool may hold fewer opponents than when the list was saved, so each index is checked
        // against the current count. With 3 configured, a stored "2,5,2,0" becomes 2, 0.
        if (value >= 0 && value < configured &&
            std::find(opponentIndexes.begin(), opponentIndexes.end(), value) == opponentIndexes.end()) {
            opponentIndexes.push_back(value);
        }
    }
    if (opponentIndexes.empty()) {
        GenerateOpponentIndexes();
    }
}

void EventOpponentRace::LoadOpponentPaints() {
    opponentPaints.clear();
    const OpponentsPoolData* pool = data ? data->OpponentsPool.get() : nullptr;
    if (pool == nullptr || pool->OpponentPaint.empty()) {
        SaveOpponentPaints();
        return;
    }
    const auto paints = static_cast<int32_t>(pool->OpponentPaint.size());
    for (const int32_t value : ParseCommaList(CryptoPlayerPrefs::GetString(Key("E_OpponentPaints")))) {
        if (value >= 0 && value < paints) {
            opponentPaints.push_back(value);
        }
    }
    // A dropped value would shift the later paints onto the wrong opponents, so a list of another
    // length is redrawn whole, not patched.
    if (opponentPaints.size() != opponentIndexes.size()) {
        GenerateOpponentPaints();
    }
}

void EventOpponentRace::SaveOpponents() const {
    CryptoPlayerPrefs::SetString(Key("E_Opponents"), JoinCommaList(opponentIndexes));
}

void EventOpponentRace::SaveOpponentPaints() const {
    CryptoPlayerPrefs::SetString(Key("E_OpponentPaints"), JoinCommaList(opponentPaints));
}

std::vector<int32_t> EventOpponentRace::ParseCommaList(const std::string& text) {
    std::vector<int32_t> values;
    std::size_t start = 0;
    // The <= lets the part after the last comma be read, even an empty one; start then becomes
    // size + 1 and ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string_view part(text.data() + start, end - start);
        while (!part.empty() && part.front() == ' ') {
            part.remove_prefix(1);
        }
        while (!part.empty() && part.back() == ' ') {
            part.remove_suffix(1);
        }
        if (!part.empty() && part.front() == '+') {
            part.remove_prefix(1);
        }
        int32_t value = 0;
        const auto [ptr, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // from_chars stops at the first character it cannot use and reports numbers too large for
        // int32_t, so both the error and the end position count: "12x" and "99999999999" are
        // dropped, " +7 " gives 7.
        if (!part.empty() && error == std::errc() && ptr == part.data() + part.size()) {
            values.push_back(value);
        }
        start = end + 1;
    }
    return values;
}

std::string EventOpponentRace::JoinCommaList(const std::vector<int32_t>& values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            text += ',';
        }
        text += std::to_string(values[i]);
    }
    return text;
}

}  // namespace zephrin
