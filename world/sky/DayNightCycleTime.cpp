/*
 * Sets, reads, stores and formats the time of day, and turns the sky towards a direction. Setting
 * a time refuses non-finite hours, wraps the rest onto the 28-hour wheel into storedHours_, moves
 * the animators there and refreshes. Until RestorePersistentTime has run, GetTimeOfDay reports the
 * first animator's clock if there is one; afterwards it reports storedHours_. SavePersistentTime
 * hands the value to the preferences only in that second state, and advancing, pausing and
 * quitting also call Save on them.
 */
#include "data/prefs/CryptoPlayerPrefs.h"
#include "data/settings/SettingsKeys.h"
#include "engine/animation/Animator.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/render/Light.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "world/sky/Ambient.h"
#include "world/sky/DayNightCycle.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace zephrin {

namespace {

// Full widths in degrees: up to 70 to either side in front, up to 110 behind.
constexpr float kSpreadInFrontDeg = 140.0f;
constexpr float kSpreadBehindDeg = 220.0f;

// A stored hour that is not a number is treated as absent, so the fallback chain goes on.
std::optional<float> StoredHours(std::string_view key) {
    // Asked first, because the default returned by GetFloat would look like a stored time and end
    // the fallback chain.
    if (!CryptoPlayerPrefs::HasKey(key)) {
        return std::nullopt;
    }
    const float hours = CryptoPlayerPrefs::GetFloat(key, DayNightCycle::kDefaultStoredHours);
    if (!std::isfinite(hours)) {
        engine::Log::Error("DayNightCycle.RestorePersistentTime: the stored time " + std::string(key) +
                           " is not a number; it is ignored.");
        return std::nullopt;
    }
    return hours;
}

std::optional<int> ParseWholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text: "12a", " 12" and a value too large for int all fail.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

float DayNightCycle::WrapHours(float hours) {
    // 30 becomes 30 - 28 = 2, and -3 becomes -3 + 28 = 25. The clamp catches rounding at the ends;
    // 28 itself can come out for a tiny negative input.
    const float wrapped = hours - std::floor(hours / kHoursPerDay) * kHoursPerDay;
    return engine::Mathf::Clamp(wrapped, 0.0f, kHoursPerDay);
}

// ---- Time of day -------------------------------------------------------------------------------------

void DayNightCycle::SetTimeOfDay(float hours) {
    if (!std::isfinite(hours)) {
        engine::Log::Error("DayNightCycle.SetTimeOfDay: hours is not a number");
        return;
    }
    storedHours_ = WrapHours(hours);
    ApplyNormalizedTime(storedHours_);
    Refresh(true);
}

void DayNightCycle::SetTimeAndRefresh(float hours, bool forced) {
    if (!std::isfinite(hours)) {
        engine::Log::Error("DayNightCycle.SetTimeAndRefresh: hours is not a number");
        return;
    }
    storedHours_ = WrapHours(hours);
    ApplyNormalizedTime(storedHours_);
    Refresh(forced);
}

float DayNightCycle::GetTimeOfDay() const {
    if (persistent_ || animators_.empty() || !animators_.front()) {
        return storedHours_;
    }
    return WrapHours(static_cast<float>(animators_.front()->normalizedTime() * kHoursPerDay));
}

void DayNightCycle::ChooseInitialTime() {
    if (Random) {
        const float a = engine::Random::Range(1.0f, 2.0f);
        const float b = engine::Random::Range(1.0f, 2.0f);
        // With a and b between 1 and 2, the spread reaches at most 12 hours either way and often
        // less, so starts gather around hour 12. The last term below adds up to an hour either
        // way; SetTimeOfDay wraps a negative result, such as -0.5 to 27.5.
        const float spread = engine::Random::Range(-12.0f / a, 12.0f / b);
        TimeOfDayEditorProperty = spread + 12.0f + engine::Random::Range(-10.0f, 10.0f) / 10.0f;
    }
    SetTimeOfDay(TimeOfDayEditorProperty);
}

void DayNightCycle::SetDayDuration(float seconds) {
    DayDurationInSecondsEditorProperty = std::isfinite(seconds) ? engine::Mathf::Max(seconds, 1.0f) : 1.0f;
    ApplyDayDuration();
}

// ---- Stored time -------------------------------------------------------------------------------------

void DayNightCycle::EnsurePersistentTime() {
    if (!persistent_) {
        RestorePersistentTime();
        return;
    }
    // From the second call on, the animators are put back on the stored hours and time passing is
    // switched on again.
    IsTimePassEnableEditorProperty = true;
    Random = false;
    ApplyNormalizedTime(storedHours_);
    Refresh(true);
    ApplyDayDuration();
    SavePersistentTime();
}

void DayNightCycle::RestorePersistentTime() {
    IsTimePassEnableEditorProperty = true;
    Random = false;
    SetAnimatorSpeed(0.0f);
    // Fallback order: PersistentDayTime, then FreeRideGMLastDayTime, then hour 2.
    std::optional<float> hours = StoredHours(SettingsKeys::PersistentDayTime);
    if (!hours) {
        hours = StoredHours(SettingsKeys::FreeRideGMLastDayTime);
    }
    const float restored = hours.value_or(kDefaultStoredHours);
    storedHours_ = WrapHours(restored);
    // Must precede the save below, which does nothing while the flag is off.
    persistent_ = true;
    SetTimeOfDay(restored);
    ApplyDayDuration();
    SavePersistentTime();
}

void DayNightCycle::SavePersistentTime() {
    // Keeps a random or scene-given start time from overwriting the stored one.
    if (persistent_ && !animators_.empty()) {
        CryptoPlayerPrefs::SetFloat(SettingsKeys::PersistentDayTime, GetTimeOfDay());
    }
}

void DayNightCycle::AdvanceMinutes(float minutes) {
    // Restores first if need be, so the minutes count from the stored time. At 27.5 hours, 60 more
    // minutes give 28.5, wrapped to 0.5.
    EnsurePersistentTime();
    SetTimeOfDay(GetTimeOfDay() + minutes / 60.0f);
    SavePersistentTime();
    CryptoPlayerPrefs::Save();
}

float DayNightCycle::AdvanceRandomMinutes(float minMinutes, float maxMinutes) {
    const float minutes = engine::Random::Range(minMinutes, maxMinutes);
    AdvanceMinutes(minutes);
    return minutes;
}

void DayNightCycle::OnApplicationPause(bool paused) {
    if (paused) {
        SavePersistentTime();
        CryptoPlayerPrefs::Save();
    }
}

void DayNightCycle::OnApplicationQuit() {
    SavePersistentTime();
    CryptoPlayerPrefs::Save();
}

// ---- Texts -------------------------------------------------------------------------------------------

std::string DayNightCycle::FormatTime(float hours) {
    const float whole = std::floor(hours);
    // Rounded down: 9.75 gives 09:45, and the wheel's upper end prints as 28:00.
    const auto minutes = static_cast<int>(std::floor((hours - whole) * 60.0f));
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(whole), minutes);
    return text;
}

std::optional<float> DayNightCycle::ParseTimeText(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<int> hours = ParseWholeNumber(text.substr(0, colon));
    const std::optional<int> minutes = ParseWholeNumber(text.substr(colon + 1));
    if (!hours || !minutes) {
        return std::nullopt;
    }
    // "9:30" gives 9.5. Minutes above 59 carry into the hours, so "1:90" gives 2.5.
    return static_cast<float>(*hours) + static_cast<float>(*minutes) / 60.0f;
}

std::string DayNightCycle::GetTimeOfDayText() const {
    return FormatTime(GetTimeOfDay());
}

void DayNightCycle::SetTimeOfDayText(std::string_view text) {
    const std::optional<float> hours = ParseTimeText(text);
    if (!hours) {
        engine::Log::Error("DayNightCycle.SetTimeOfDayText: \"" + std::string(text) +
                           "\" is not a time HH:MM");
        return;
    }
    SetTimeOfDay(*hours);
}

// ---- Turning the sky ---------------------------------------------------------------------------------

bool DayNightCycle::TurnSkyToward(engine::Vector3 direction, bool inFront) {
    zephrin::Ambient* ambient = GetAmbient();
    engine::Light* light = sun.Get();
    if (ambient == nullptr || light == nullptr) {
        return false;
    }
    if (!inFront) {
        direction = -direction;
    }
    const float spread = inFront ? kSpreadInFrontDeg : kSpreadBehindDeg;
    // A light's forward is the way it shines, so the sun stands the opposite way.
    engine::Vector3 target = -light->transform().forward();
    // In the dark the moon takes over, as seen from the ambient object; without a Moon the sun
    // stays the target.
    if (IsDark() && ambient->Moon) {
        target = ambient->Moon->transform().position() - ambient->transform().position();
    }
    return ambient->TurnToward(direction, target, spread);
}

}  // namespace zephrin
