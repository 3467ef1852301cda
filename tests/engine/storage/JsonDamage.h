#pragma once

#include "engine/storage/Resources.h"
#include "tests/engine/storage/TempFolder.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace engine::testing {

/// One way a JSON file comes back damaged.
struct JsonDamage {
    std::string name;
    std::string text;
};

/// The size of the huge damages: far over every limit a reader has.
inline constexpr std::size_t kHugeDamageBytes = 50u * 1024 * 1024;

namespace detail {

using Ordered = nlohmann::ordered_json;

/// A value of another kind than `value`, so that a reader expecting the first gets the second.
inline Ordered OtherKind(const Ordered& value) {
    switch (value.type()) {
        case Ordered::value_t::string:
            return 7;
        case Ordered::value_t::number_integer:
        case Ordered::value_t::number_unsigned:
            return "7";
        case Ordered::value_t::number_float:
            return "1.5";
        case Ordered::value_t::boolean:
            return "yes";
        case Ordered::value_t::array:
            return Ordered::object();
        case Ordered::value_t::object:
            return Ordered::array();
        default:
            return value;
    }
}

/// Replaces every value below the root for which `pick` holds, the deepest first.
inline bool ReplaceBelow(Ordered& value, const std::function<bool(const Ordered&)>& pick) {
    bool replaced = false;
    if (value.is_structured()) {
        for (auto& child : value) {
            replaced = ReplaceBelow(child, pick) || replaced;
            if (pick(child)) {
                child = OtherKind(child);
                replaced = true;
            }
        }
    }
    return replaced;
}

}  // namespace detail

/// The damages of a good text that a reader must survive: empty, truncated, random bytes, one
/// byte flipped, a root of another kind, and, for each kind of field the text holds (text, whole
/// number, number with a fraction, true or false, list, object), every such field of another kind.
inline std::vector<JsonDamage> DamagesOf(const std::string& good) {
    std::vector<JsonDamage> damages;
    damages.push_back({"empty", ""});
    damages.push_back({"truncated", good.substr(0, good.size() / 2)});
    std::mt19937 random(20);
    std::string noise(4096, '\0');
    for (char& byte : noise) {
        byte = static_cast<char>(random() & 0xff);
    }
    damages.push_back({"random bytes", noise});
    std::string flipped = good;
    const std::size_t colon = flipped.find(':');
    flipped[colon == std::string::npos ? 0 : colon] ^= static_cast<char>(0xff);
    damages.push_back({"one byte flipped", flipped});

    const detail::Ordered root = detail::Ordered::parse(good);
    damages.push_back({"root of another kind", detail::OtherKind(root).dump()});
    using Kind = detail::Ordered::value_t;
    const std::pair<const char*, std::function<bool(const detail::Ordered&)>> kinds[] = {
        {"every text of another kind", [](const auto& v) { return v.type() == Kind::string; }},
        {"every whole number of another kind", [](const auto& v) { return v.is_number_integer(); }},
        {"every number with a fraction of another kind", [](const auto& v) { return v.is_number_float(); }},
        {"every true or false of another kind", [](const auto& v) { return v.is_boolean(); }},
        {"every list of another kind", [](const auto& v) { return v.is_array(); }},
        {"every object of another kind", [](const auto& v) { return v.is_object(); }},
    };
    for (const auto& [name, pick] : kinds) {
        detail::Ordered damaged = root;
        if (detail::ReplaceBelow(damaged, pick)) {
            damages.push_back({name, damaged.dump(2)});
        }
    }
    return damages;
}

/// The huge damages (50 MB of "[" and 50 MB of spaces), to be refused by their size alone.
inline std::vector<JsonDamage> HugeDamages() {
    return {{"50 MB of [", std::string(kHugeDamageBytes, '[')},
            {"50 MB of spaces", std::string(kHugeDamageBytes, ' ')}};
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// What a damage does to a file as a whole.
struct DamageScope {
    /// Nothing of it can be read: empty, truncated, random bytes, a byte flipped, another root.
    bool unreadable = false;
    /// Over every size limit: refused before a byte is read.
    bool huge = false;
};

/// Puts each damage of a packaged resource ("Cars/Kestrel") in a fresh resource root, in turn,
/// and calls `check` after each; the root is the default one again afterwards.
inline void ForEachDamagedResource(const std::string& resource,
                                   const std::function<void(const JsonDamage&, DamageScope)>& check) {
    const std::string good =
        ReadText(std::filesystem::path(ZEPHRIN_SOURCE_DIR "/assets") / (resource + ".json"));
    std::vector<JsonDamage> damages = DamagesOf(good);
    const std::size_t unreadable = 5;
    for (JsonDamage& huge : HugeDamages()) {
        damages.push_back(std::move(huge));
    }
    TempFolder root;
    Resources::SetRoot(root.Path());
    for (std::size_t i = 0; i < damages.size(); ++i) {
        WriteText(root / (resource + ".json"), damages[i].text);
        const bool huge = damages[i].text.size() == kHugeDamageBytes;
        check(damages[i], DamageScope{i < unreadable || huge, huge});
    }
    Resources::SetRoot({});
}

}  // namespace engine::testing
