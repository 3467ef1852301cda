// Touch-control layouts: built-in defaults, stored entries "TouchLayoutV1.<type>.<control>.<field>".
#include "data/settings/SettingsController.h"
#include "data/settings/SettingsState.h"
#include "engine/log/Format.h"
#include "engine/storage/PlayerPrefs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

namespace zephrin {

using engine::PlayerPrefs;

namespace {

// Changing this name makes the reset run once more on every device, deleting the layouts players
// have stored.
constexpr std::string_view kDefaultsMarker = "TouchLayoutDefaultsApplied20260919";

// A row without hit padding yields a layout whose custom hit area is off.
struct DefaultRow {
    Controls type;
    TouchControlId control;
    engine::Vector2 position;
    std::optional<engine::Vector4> hitPadding;
};

using Id = TouchControlId;

// Positions are anchor-relative, so they may be negative or far above 1. There are no Gamepad rows
// because LayoutScheme replaces that type before the lookup. A pair without a row, such as Analog
// with GearUp, gets a default-constructed layout.
const std::array<DefaultRow, 15> kDefaults = {{
    {Controls::Tilt, Id::Accelerator, {-141.86f, 396.332f}, engine::Vector4{-1.82649f, -0.389315f, -2.17103f, -0.334301f}},
    {Controls::Tilt, Id::HalfAccelerator, {-115.723f, 124.829f}, engine::Vector4{-1.47059f, -0.686765f, -1.47059f, -0.496218f}},
    {Controls::Tilt, Id::Brake, {153.187f, 226.094f}, engine::Vector4{-1.55172f, -0.760732f, -1.55172f, -1.27521f}},
    {Controls::Tilt, Id::Handbrake, {593.57f, 438.0f}, engine::Vector4{-0.162037f, -1.51372f, -0.162037f, -1.39972f}},
    {Controls::Tilt, Id::GearUp, {-79.4821f, 188.9f}, std::nullopt},
    {Controls::Tilt, Id::GearDown, {-83.0f, 0.945465f}, std::nullopt},
    {Controls::Analog, Id::Accelerator, {-138.19f, 425.591f}, engine::Vector4{-1.59254f, -0.356602f, -2.10655f, -0.203336f}},
    {Controls::Analog, Id::Brake, {-348.44f, 125.93f}, std::nullopt},
    {Controls::Analog, Id::Handbrake, {-828.05f, 441.145f}, engine::Vector4{-0.208333f, -1.1645f, -0.208333f, -1.0529f}},
    {Controls::Analog, Id::GearDown, {-84.6416f, 20.0594f}, std::nullopt},
    {Controls::SteeringWheel, Id::Accelerator, {-144.243f, 422.017f},
     engine::Vector4{-1.55386f, -0.356602f, -2.10655f, -0.203336f}},
    {Controls::SteeringWheel, Id::Brake, {-320.533f, 117.861f}, engine::Vector4{-1.2661f, -0.763443f, -1.61989f, -0.405661f}},
    {Controls::SteeringWheel, Id::Handbrake, {-838.85f, 427.775f}, engine::Vector4{-0.208333f, -1.1075f, -0.208333f, -1.079f}},
    {Controls::SteeringWheel, Id::GearUp, {-84.6416f, 212.0f}, std::nullopt},
    {Controls::SteeringWheel, Id::GearDown, {-86.2832f, 10.2098f}, std::nullopt},
}};

/// A gamepad player edits the touch layout of the scheme used before.
Controls LayoutScheme(Controls type) {
    return type == Controls::Gamepad ? settings_detail::Get().lastTouchControls : type;
}

// The enum numbers are part of the stored names: Analog with control number 2 gives
// "TouchLayoutV1.1.2". Renumbering either enum would attach stored layouts to other controls.
std::string Prefix(Controls type, TouchControlId control) {
    return engine::Format("TouchLayoutV1.{0}.{1}", static_cast<int32_t>(type), static_cast<int32_t>(control));
}

// The order matches components 0 to 3 of the hit padding; reading and storing both rely on it.
constexpr std::array<std::string_view, 4> kHitSuffixes = {".hitLeft", ".hitBottom", ".hitRight", ".hitTop"};

void DeleteEntries(const std::string& prefix) {
    for (std::string_view suffix : {".x", ".y", ".scale", ".anchorRelative", ".bottomRight"}) {
        PlayerPrefs::Delete(prefix + std::string(suffix));
    }
    for (std::string_view suffix : kHitSuffixes) {
        PlayerPrefs::Delete(prefix + std::string(suffix));
    }
}

bool IsFinite(const TouchControlLayout& layout) {
    const auto& p = layout.position;
    const auto& h = layout.hitPadding;
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(layout.scale) && std::isfinite(h.x) &&
           std::isfinite(h.y) && std::isfinite(h.z) && std::isfinite(h.w);
}

/// The stored hit padding when every value is there and finite.
std::optional<engine::Vector4> ReadHitPadding(const std::string& prefix) {
    // The left value stands for the whole group, since StoreHitPadding writes or deletes the four
    // entries together.
    if (!PlayerPrefs::Has(prefix + ".hitLeft")) {
        return std::nullopt;
    }
    engine::Vector4 padding;
    for (int i = 0; i < 4; ++i) {
        padding[i] = PlayerPrefs::GetFloat(prefix + std::string(kHitSuffixes[static_cast<std::size_t>(i)]));
        // One non-finite value discards the whole padding, so a half-valid hit area is never used.
        if (!std::isfinite(padding[i])) {
            return std::nullopt;
        }
    }
    return padding;
}

void StoreHitPadding(const std::string& prefix, const TouchControlLayout& layout) {
    for (int i = 0; i < 4; ++i) {
        std::string entry = prefix + std::string(kHitSuffixes[static_cast<std::size_t>(i)]);
        if (layout.customHitArea) {
            PlayerPrefs::SetFloat(entry, layout.hitPadding[i]);
        } else {
            // Without this, padding from an earlier layout would be found by ReadHitPadding and
            // switch the custom hit area on again.
            PlayerPrefs::Delete(entry);
        }
    }
}

}  // namespace

TouchControlLayout SettingsController::GetDefaultTouchLayout(Controls type, TouchControlId control) {
    Controls scheme = LayoutScheme(type);
    for (const auto& row : kDefaults) {
        if (row.type == scheme && row.control == control) {
            TouchControlLayout layout{true, row.position, true, 1.0f, row.hitPadding.has_value(), {}};
            layout.hitPadding = row.hitPadding.value_or(engine::Vector4{});
            return layout;
        }
    }
    return {};
}

TouchControlLayout SettingsController::GetTouchLayout(Controls type, TouchControlId control) {
    std::string prefix = Prefix(LayoutScheme(type), control);
    // The scale entry marks that a layout is stored: SetTouchLayout writes it for every layout it
    // keeps, and DeleteEntries removes it.
    if (!PlayerPrefs::Has(prefix + ".scale")) {
        return GetDefaultTouchLayout(type, control);
    }
    float x = PlayerPrefs::GetFloat(prefix + ".x", 0.5f);
    float y = PlayerPrefs::GetFloat(prefix + ".y", 0.5f);
    float scale = PlayerPrefs::GetFloat(prefix + ".scale", 1.0f);
    // A broken number drops the stored layout as a whole, because mixing it with default parts
    // would misplace the control.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(scale)) {
        return GetDefaultTouchLayout(type, control);
    }
    TouchControlLayout layout;
    layout.custom = true;
    // The older ".bottomRight" entry counts only while ".anchorRelative" is absent, as it is
    // passed as the fallback.
    int32_t legacyAnchor = PlayerPrefs::GetInt(prefix + ".bottomRight", 0);
    layout.anchorRelative = PlayerPrefs::GetInt(prefix + ".anchorRelative", legacyAnchor) == 1;
    // Positions that are not anchor-relative are limited to 0..1, so 1.4 becomes 1.
    // Anchor-relative ones are offsets and keep their size and sign.
    if (!layout.anchorRelative) {
        x = std::clamp(x, 0.0f, 1.0f);
        y = std::clamp(y, 0.0f, 1.0f);
    }
    layout.position = {x, y};
    layout.scale = std::clamp(scale, 0.6f, 1.8f);
    auto padding = ReadHitPadding(prefix);
    layout.customHitArea = padding.has_value();
    layout.hitPadding = padding.value_or(engine::Vector4{});
    return layout;
}

void SettingsController::SetTouchLayout(Controls type, TouchControlId control, const TouchControlLayout& layout) {
    // Checked before anything is written or deleted, so a refused layout leaves the stored one
    // intact.
    if (!IsFinite(layout)) {
        throw std::invalid_argument("Touch control layout must contain finite coordinates, scale and hit padding.");
    }
    std::string prefix = Prefix(LayoutScheme(type), control);
    // A layout equal to the built-in one is kept as no entries at all, so a later change to the
    // table reaches that player as well.
    if (!layout.custom || layout == GetDefaultTouchLayout(type, control)) {
        DeleteEntries(prefix);
        return;
    }
    PlayerPrefs::SetFloat(prefix + ".x", layout.position.x);
    PlayerPrefs::SetFloat(prefix + ".y", layout.position.y);
    if (layout.anchorRelative) {
        PlayerPrefs::SetInt(prefix + ".anchorRelative", 1);
    } else {
        PlayerPrefs::Delete(prefix + ".anchorRelative");
    }
    // The older entry must go too: with ".anchorRelative" deleted, a leftover 1 here would make
    // GetTouchLayout treat the position as anchor-relative.
    PlayerPrefs::Delete(prefix + ".bottomRight");
    PlayerPrefs::SetFloat(prefix + ".scale", std::clamp(layout.scale, 0.6f, 1.8f));
    StoreHitPadding(prefix, layout);
}

// SetTouchLayout only sets entries, so several controls can be edited and then flushed once here.
// The flush comes before the event, so handlers run after the layouts have been saved.
void SettingsController::SaveTouchLayouts() {
    PlayerPrefs::Save();
    settings_detail::Get().settingsSaved.Raise();
}

void SettingsController::ApplyTouchLayoutDefaultsOnce() {
    if (PlayerPrefs::GetInt(kDefaultsMarker) == 1) {
        return;
    }
    // The loop ends before Gamepad, covering types 0 to 2. It calls Prefix directly, without
    // LayoutScheme, so each scheme's own entries are deleted.
    for (int32_t type = 0; type < static_cast<int32_t>(Controls::Gamepad); ++type) {
        for (int32_t control = 0; control < kTouchControlCount; ++control) {
            DeleteEntries(Prefix(static_cast<Controls>(type), static_cast<TouchControlId>(control)));
        }
    }
    // The marker is set after the deletions, so a run that stops midway is repeated at the next
    // start.
    PlayerPrefs::SetInt(kDefaultsMarker, 1);
    PlayerPrefs::Save();
}

}  // namespace zephrin
