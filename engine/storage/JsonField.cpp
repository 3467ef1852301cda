/*
 * Walks a parsed JSON tree through small cursors, each a pointer into the tree plus the path that
 * led there, and turns the values they reach into typed optionals. A step that finds nothing gives
 * a cursor with a null pointer, and further steps from it stay null. A typed read goes through the
 * Convert specialisation for its type, which checks kind and range; a present value that does not
 * convert can then be logged with its path. The cursors do not own the tree, so it must outlive
 * them and stay unchanged while they are in use.
 */
#include "engine/storage/JsonField.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {
namespace {

/// What a value is, in the words of the log lines.
std::string_view KindOf(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::array:
            return "a list";
        case nlohmann::json::value_t::string:
            return "a text";
        case nlohmann::json::value_t::boolean:
            return "true or false";
        // The library keeps signed and unsigned whole numbers as two kinds; a log line shows them
        // as one.
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return "a whole number";
        case nlohmann::json::value_t::number_float:
            return "a number with a fraction";
        default:
            return "binary data";
    }
}

// Checks the range before the cast, so a number is never wrapped or cut to fit. A number written
// with a fraction or exponent, even 3.0, is stored as a float and gives nothing here.
template <typename Int>
std::optional<Int> ReadInteger(const nlohmann::json& value) {
    // This test comes first because is_number_integer is also true for unsigned values. 3000000000
    // arrives here: it is above 2147483647, so int32_t gets nothing, while uint32_t gets the
    // number.
    if (value.is_number_unsigned()) {
        const auto number = value.get<nlohmann::json::number_unsigned_t>();
        return number <= static_cast<uint64_t>(std::numeric_limits<Int>::max())
                   ? std::optional(static_cast<Int>(number))
                   : std::nullopt;
    }
    // The parser stores negative numbers this way; a tree built in code can hold positive ones
    // here too.
    if (value.is_number_integer()) {
        const auto number = value.get<nlohmann::json::number_integer_t>();
        if constexpr (std::numeric_limits<Int>::is_signed) {
            return number >= std::numeric_limits<Int>::min() && number <= std::numeric_limits<Int>::max()
                       ? std::optional(static_cast<Int>(number))
                       : std::nullopt;
        } else {
            // The sign is tested before the cast to uint64_t, so -1 is refused as negative and not
            // compared as a huge number.
            return number >= 0 && static_cast<uint64_t>(number) <= std::numeric_limits<Int>::max()
                       ? std::optional(static_cast<Int>(number))
                       : std::nullopt;
        }
    }
    return std::nullopt;
}

// Whole numbers are accepted too, so 3 reads as 3.0. Digits beyond the precision of Real are
// rounded, not refused.
template <typename Real>
std::optional<Real> ReadReal(const nlohmann::json& value) {
    if (!value.is_number()) {
        return std::nullopt;
    }
    const double number = value.get<double>();
    // The bound is compared as double, before narrowing: 1e39 is a finite double but above the
    // largest float (about 3.4e38), and casting it would be undefined behaviour.
    if (!std::isfinite(number) || std::fabs(number) > static_cast<double>(std::numeric_limits<Real>::max())) {
        return std::nullopt;
    }
    return static_cast<Real>(number);
}

// Declared without a general body, so a type can be read only once it has its own specialisation
// below. A new type also needs its words in kAsked and its lines in the list of instantiations.
template <typename T>
std::optional<T> Convert(const nlohmann::json& value);

// Strict: the numbers 0 and 1 and the text "true" are not taken as bool.
template <>
std::optional<bool> Convert<bool>(const nlohmann::json& value) {
    return value.is_boolean() ? std::optional(value.get<bool>()) : std::nullopt;
}
template <>
std::optional<int32_t> Convert<int32_t>(const nlohmann::json& value) {
    return ReadInteger<int32_t>(value);
}
template <>
std::optional<int64_t> Convert<int64_t>(const nlohmann::json& value) {
    return ReadInteger<int64_t>(value);
}
template <>
std::optional<uint32_t> Convert<uint32_t>(const nlohmann::json& value) {
    return ReadInteger<uint32_t>(value);
}
template <>
std::optional<float> Convert<float>(const nlohmann::json& value) {
    return ReadReal<float>(value);
}
template <>
std::optional<double> Convert<double>(const nlohmann::json& value) {
    return ReadReal<double>(value);
}
template <>
std::optional<std::string> Convert<std::string>(const nlohmann::json& value) {
    return value.is_string() ? std::optional(value.get_ref<const std::string&>()) : std::nullopt;
}

// The words Read hands to Complain, placed after "not" in the log line. They should state the same
// range that Convert enforces for the type.
template <typename T>
constexpr std::string_view kAsked = "";
template <>
constexpr std::string_view kAsked<bool> = "true or false";
template <>
constexpr std::string_view kAsked<int32_t> = "a 32-bit whole number";
template <>
constexpr std::string_view kAsked<int64_t> = "a 64-bit whole number";
template <>
constexpr std::string_view kAsked<uint32_t> = "a whole number from 0 to 4294967295";
template <>
constexpr std::string_view kAsked<float> = "a finite number";
template <>
constexpr std::string_view kAsked<double> = "a finite number";
template <>
constexpr std::string_view kAsked<std::string> = "a text";

}  // namespace

// Keeps the address of root, not a copy, while the context is copied.
JsonField::JsonField(const nlohmann::json& root, std::string_view context)
    : JsonField(&root, std::string(context), "") {}

JsonField::JsonField(const nlohmann::json* value, std::string context, std::string path)
    : value_(value), context_(std::move(context)), path_(std::move(path)) {}

// The path is extended even when the member is missing, so Mismatch can still name it. At the root
// the key stands alone, without a leading dot: "cars", then "cars[2]", then "cars[2].name".
JsonField JsonField::operator[](std::string_view key) const {
    std::string path = path_.empty() ? std::string(key) : Format("{0}.{1}", path_, key);
    const nlohmann::json* member = nullptr;
    if (IsObject()) {
        // Uses find because operator[] of a const JSON object has undefined behaviour for an
        // absent key.
        if (auto found = value_->find(key); found != value_->end()) {
            member = &*found;
        }
    }
    return JsonField(member, context_, std::move(path));
}

JsonField JsonField::operator[](std::size_t index) const {
    std::string path = Format("{0}[{1}]", path_, index);
    // The kind and the bound are checked before the element is touched, so an index equal to the
    // size already reads as missing.
    const nlohmann::json* element = IsArray() && index < value_->size() ? &(*value_)[index] : nullptr;
    return JsonField(element, context_, std::move(path));
}

template <typename T>
std::optional<T> JsonField::Peek() const {
    // Convert takes a reference, so the null check must come first. The result alone does not tell
    // a missing value from a wrong one; Read looks at value_ for that.
    return value_ != nullptr ? Convert<T>(*value_) : std::nullopt;
}

template <typename T>
std::optional<T> JsonField::Read() const {
    std::optional<T> value = Peek<T>();
    // No result with a pointer present means the wrong kind or range. A member written as null is
    // present, so it is logged as "null" and not treated as missing.
    if (!value && value_ != nullptr) {
        Complain(kAsked<T>);
    }
    return value;
}

// The template bodies and Convert live in this source file, so callers elsewhere can link only to
// the types instantiated here, for Peek and Read alike.
template std::optional<bool> JsonField::Peek<bool>() const;
template std::optional<int32_t> JsonField::Peek<int32_t>() const;
template std::optional<int64_t> JsonField::Peek<int64_t>() const;
template std::optional<uint32_t> JsonField::Peek<uint32_t>() const;
template std::optional<float> JsonField::Peek<float>() const;
template std::optional<double> JsonField::Peek<double>() const;
template std::optional<std::string> JsonField::Peek<std::string>() const;
template std::optional<bool> JsonField::Read<bool>() const;
template std::optional<int32_t> JsonField::Read<int32_t>() const;
template std::optional<int64_t> JsonField::Read<int64_t>() const;
template std::optional<uint32_t> JsonField::Read<uint32_t>() const;
template std::optional<float> JsonField::Read<float>() const;
template std::optional<double> JsonField::Read<double>() const;
template std::optional<std::string> JsonField::Read<std::string>() const;

std::vector<JsonField> JsonField::Elements() const {
    std::vector<JsonField> elements;
    if (!IsArray()) {
        // A missing list is an ordinary case and stays silent; only a present value of another
        // kind is logged.
        if (value_ != nullptr) {
            Complain("a list");
        }
        return elements;
    }
    elements.reserve(value_->size());
    for (std::size_t i = 0; i < value_->size(); ++i) {
        // Going through operator[] gives each element its own indexed path. The results point into
        // the tree, not at this field, so they may outlive it.
        elements.push_back((*this)[i]);
    }
    return elements;
}

std::vector<std::pair<std::string, JsonField>> JsonField::Members() const {
    std::vector<std::pair<std::string, JsonField>> members;
    if (!IsObject()) {
        if (value_ != nullptr) {
            Complain("an object");
        }
        return members;
    }
    members.reserve(value_->size());
    // The library's default object is a sorted map, so members come in key order and not in the
    // order of the file.
    for (const auto& [key, member] : value_->items()) {
        // Looks the key up again through operator[], so the path is built in one place.
        members.emplace_back(key, (*this)[key]);
    }
    return members;
}

// A result might read: "cars[2].name" is a whole number, not a text. The root has an empty path
// and is shown as (root).
std::string JsonField::Mismatch(std::string_view expected) const {
    const std::string_view what = value_ != nullptr ? KindOf(*value_) : std::string_view("missing");
    return Format("\"{0}\" is {1}, not {2}", path_.empty() ? "(root)" : path_, what, expected);
}

// Only logs; putting the default in place is left to the caller.
void JsonField::Complain(std::string_view expected) const {
    Log::Error(Format("{0}: {1}; the default is used", context_, Mismatch(expected)));
}

}  // namespace engine
