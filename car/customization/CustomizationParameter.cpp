/*
 * Parses the texts of customization items into typed parameters. Both factory methods cut the text
 * at its colons with Split, check the number of parts and convert values through ParseFloat or
 * HexPair. The helpers report failure as an empty optional, and the factories log the reason and
 * return an empty optional in turn, so a bad text costs one parameter.
 */
#include "car/customization/CustomizationParameter.h"

#include "engine/log/Log.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

namespace zephrin {
namespace {

// Keeps empty parts, so the result has one entry more than there are colons: "a::b" gives "a", ""
// and "b". The parts are views into `text` and must not outlive it.
std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t colon = text.find(':', start);
        parts.push_back(text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        if (colon == std::string_view::npos) return parts;
        start = colon + 1;
    }
}

std::optional<float> ParseFloat(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be consumed, so "0,5" fails at the comma although its 0 was read.
    // from_chars accepts "inf" and "nan", which the finite check turns away.
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

/// Exactly two hexadecimal digits: no sign, no space, no "0x".
std::optional<float> HexPair(std::string_view pair) {
    // The cast matters because isxdigit is undefined for negative values, which a plain char can
    // hold.
    const auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    if (pair.size() != 2 || !isHex(pair[0]) || !isHex(pair[1])) return std::nullopt;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(pair.data(), pair.data() + pair.size(), value, 16);
    if (error != std::errc() || end != pair.data() + pair.size()) return std::nullopt;
    // Maps 0..255 onto 0..1: "FF" gives 1 and "80" gives 128 / 255, about 0.502.
    return static_cast<float>(value) / 255.0f;
}

}  // namespace

std::optional<CustomizationParameter> CustomizationParameter::CreateDiskParameter(std::string_view source) {
    if (source.empty()) {
        engine::Log::Error("CustomizationParameter.CreateDiskParameter: source IsNullOrEmpty.");
        return std::nullopt;
    }
    const auto parts = Split(source);
    if (parts.size() != 1) {
        engine::Log::Error("CustomizationParameter.CreateDiskParameter: количество значений " +
                           std::to_string(parts.size()) + ", должно быть 1.");
        return std::nullopt;
    }
    const auto value = ParseFloat(parts[0]);
    if (!value) {
        engine::Log::Error("CustomizationParameter.CreateDiskParameter: неполучилось распарсить Float значение.");
        return std::nullopt;
    }
    // Only the value is set; the other fields keep their defaults.
    CustomizationParameter parameter;
    parameter.value = *value;
    return parameter;
}

std::optional<CustomizationParameter> CustomizationParameter::CreateMaterialParameter(std::string_view source) {
    if (source.empty()) {
        engine::Log::Error("CustomizationParameter.CreateMaterialParameter: source IsNullOrEmpty.");
        return std::nullopt;
    }
    const auto parts = Split(source);
    if (parts.size() != 3) {
        engine::Log::Error("CustomizationParameter.CreateMaterialParameter: количество значений " +
                           std::to_string(parts.size()) + ", должно быть 3.");
        return std::nullopt;
    }
    CustomizationParameter parameter;
    parameter.name = std::string(parts[0]);
    // The type word is matched exactly, so "float" or " Float" is refused further down.
    if (parts[1] == "Float") {
        const auto value = ParseFloat(parts[2]);
        if (!value) {
            engine::Log::Error("CustomizationParameter.CreateMaterialParameter: неполучилось распарсить Float значение.");
            return std::nullopt;
        }
        parameter.type = ParamType::Float;
        parameter.value = *value;
        return parameter;
    }
    if (parts[1] != "Color") {
        engine::Log::Error(
            "CustomizationParameter.CreateMaterialParameter: не распознан тип параметра. Должен быть Float или Color.");
        return std::nullopt;
    }
    const std::string_view hex = parts[2];
    // Guarantees that the four cuts below stay in range and that no character is left over; substr
    // throws when its start lies past the end.
    if (hex.size() != 8) {
        engine::Log::Error("CustomizationParameter.CreateMaterialParameter: Color значение должно быть 8 символов.");
        return std::nullopt;
    }
    // The digits run red, green, blue, alpha: "FF800040" gives about 1, 0.502, 0 and 0.251.
    const auto r = HexPair(hex.substr(0, 2));
    const auto g = HexPair(hex.substr(2, 2));
    const auto b = HexPair(hex.substr(4, 2));
    const auto a = HexPair(hex.substr(6, 2));
    if (!r || !g || !b || !a) {
        engine::Log::Error("CustomizationParameter.CreateMaterialParameter: неполучилось распарсить Color значение.");
        return std::nullopt;
    }
    parameter.type = ParamType::Color;
    parameter.color = engine::Color(*r, *g, *b, *a);
    parameter.value = 0.0f;
    return parameter;
}

}  // namespace zephrin
