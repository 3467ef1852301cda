/*
 * Turns cloud snapshots and key registries into JSON text and back. Writing fills an ordered tree,
 * metadata first and the list last, and dumps it. Reading goes through Decode, which parses under
 * size limits, passes the root object to a reader made for the record, and converts exceptions
 * into a reason. The member readers treat absent and null alike as zero or empty, so a decode
 * fails on wrong types and out-of-range numbers, while judging the content is left to validation.
 */
#include "data/cloud/CloudSaveRecords.h"

#include "engine/storage/BoundedJson.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace zephrin {

namespace {

using Json = nlohmann::ordered_json;

/// A wrong-typed or out-of-range member; caught at the decode boundary and turned into a reason.
struct DecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The JSON library would dump a non-finite number as null, which Member treats as absent, so NaN
// would come back as 0. Writing text keeps the three cases apart for ReadFloat.
Json FloatToJson(float value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    // Widened to double without loss, so ReadFloat narrows it back to the same float: 0.1f is
    // written as 0.10000000149011612.
    return value;
}

std::string Dump(const Json& json) {
    // Compact, with non-ASCII characters left unescaped. Invalid UTF-8 becomes the replacement
    // character instead of throwing, so encoding does not fail on it, but such text does not read
    // back byte for byte.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Folds "absent" and "null" into one nullptr case for the readers below. The pointer refers into
// the object, so it must not outlive it.
const Json* Member(const Json& object, const char* name) {
    auto found = object.find(name);
    if (found == object.end() || found->is_null())
        return nullptr;
    return &*found;
}

// The parser stores non-negative whole numbers as unsigned and negative ones as signed, hence two
// branches. Each compares in 64 bits before narrowing, so for int32_t 2147483647 passes while
// 2147483648 falls through to the throw instead of wrapping. A number written as 3.0 is a float
// and is refused too.
template <typename Integer>
Integer ReadInteger(const Json& object, const char* name) {
    const Json* member = Member(object, name);
    if (member == nullptr)
        return 0;
    if (member->is_number_unsigned()) {
        auto value = member->get<uint64_t>();
        if (value <= static_cast<uint64_t>(std::numeric_limits<Integer>::max()))
            return static_cast<Integer>(value);
    } else if (member->is_number_integer()) {
        auto value = member->get<int64_t>();
        if (value >= std::numeric_limits<Integer>::min() && value <= std::numeric_limits<Integer>::max()) {
            return static_cast<Integer>(value);
        }
    }
    throw DecodeError(std::string("member '") + name + "' is not a whole number in range");
}

float ReadFloat(const Json& object, const char* name) {
    const Json* member = Member(object, name);
    if (member == nullptr)
        return 0.0f;
    if (member->is_string()) {
        const auto& text = member->get_ref<const std::string&>();
        // Only the exact spellings from FloatToJson are taken; other text, even "1.5", ends in the
        // throw below.
        if (text == "NaN")
            return std::numeric_limits<float>::quiet_NaN();
        if (text == "Infinity")
            return std::numeric_limits<float>::infinity();
        if (text == "-Infinity")
            return -std::numeric_limits<float>::infinity();
    } else if (member->is_number()) {
        double value = member->get<double>();
        // Checked as a double first, because converting a value beyond float's range is undefined:
        // 1e39 is refused here.
        if (std::abs(value) <= static_cast<double>(std::numeric_limits<float>::max())) {
            return static_cast<float>(value);
        }
    }
    throw DecodeError(std::string("member '") + name + "' is not a number in range");
}

std::string ReadText(const Json& object, const char* name) {
    const Json* member = Member(object, name);
    if (member == nullptr)
        return {};
    if (!member->is_string())
        throw DecodeError(std::string("member '") + name + "' is not a text");
    return member->get<std::string>();
}

CryptoPlayerPrefsValueType ReadType(const Json& object) {
    // Kept as read; validation rejects numbers outside the enumeration.
    return static_cast<CryptoPlayerPrefsValueType>(ReadInteger<int32_t>(object, "Type"));
}

/// The list member, or nothing when absent or null.
const Json* ReadList(const Json& object, const char* name) {
    const Json* member = Member(object, name);
    if (member != nullptr && !member->is_array())
        throw DecodeError(std::string("member '") + name + "' is not a list");
    return member;
}

// Overwrites each default of the record, so an absent FormatVersion becomes 0 and not the struct's
// 1, which lets validation tell it from a written version.
void ReadMetadata(const Json& object, auto& record) {
    record.FormatVersion = ReadInteger<int32_t>(object, "FormatVersion");
    record.Revision = ReadInteger<int64_t>(object, "Revision");
    record.ModifiedUnixSeconds = ReadInteger<int64_t>(object, "ModifiedUnixSeconds");
    record.TotalPlayTimeSeconds = ReadFloat(object, "TotalPlayTimeSeconds");
}

void WriteMetadata(Json& json, const auto& record) {
    json["FormatVersion"] = record.FormatVersion;
    json["Revision"] = record.Revision;
    json["ModifiedUnixSeconds"] = record.ModifiedUnixSeconds;
    json["TotalPlayTimeSeconds"] = FloatToJson(record.TotalPlayTimeSeconds);
}

CloudSaveValue ReadValue(const Json& item) {
    CloudSaveValue value;
    if (item.is_null())
        return value;  // no key: validation names it by index
    if (!item.is_object())
        throw DecodeError("a value is not an object");
    // All value fields are read whatever Type says, so a wrong-typed LongValue fails the decode
    // even for an Int entry.
    value.Key = ReadText(item, "Key");
    value.Type = ReadType(item);
    value.IntValue = ReadInteger<int32_t>(item, "IntValue");
    value.LongValue = ReadInteger<int64_t>(item, "LongValue");
    value.FloatValue = ReadFloat(item, "FloatValue");
    value.StringValue = ReadText(item, "StringValue");
    return value;
}

CloudSaveRegistryEntry ReadEntry(const Json& item) {
    CloudSaveRegistryEntry entry;
    // A null item still yields a default entry with an empty key, so the items after it keep their
    // positions.
    if (item.is_null())
        return entry;
    if (!item.is_object())
        throw DecodeError("an entry is not an object");
    entry.Key = ReadText(item, "Key");
    entry.Type = ReadType(item);
    return entry;
}

/// Parses the text and runs the reader, turning every failure into a reason.
template <typename Record, typename Reader>
CloudDecoded<Record> Decode(std::string_view text, Reader reader) {
    CloudDecoded<Record> decoded;
    try {
        // Held to a player file's limits: the blob or the registry may have been damaged on the device.
        std::string problem;
        std::optional<Json> parsed = engine::BoundedJson::ParseOrdered(
            text, engine::BoundedJson::LimitsOf(engine::JsonFileKind::PlayerFile), problem);
        // ParseOrdered's problem text completes this sentence and becomes the reason.
        if (!parsed)
            throw DecodeError("the text " + problem);
        const Json& json = *parsed;
        if (!json.is_object())
            throw DecodeError("the text is not a JSON object");
        Record record;
        // A missing list does not fail the decode: {"Revision":3} gives a record with revision 3,
        // an empty list and listMissing set, which sets it apart from a written empty list.
        decoded.listMissing = !reader(json, record);
        decoded.record = std::move(record);
    } catch (const std::exception& error) {
        // Reached for DecodeError and for the library's own exceptions alike; a caller finds
        // either a whole record or a reason.
        decoded.record.reset();
        decoded.reason = error.what();
    }
    return decoded;
}

}  // namespace

std::string CloudSaveJson::SnapshotToText(const CloudSaveSnapshot& snapshot) {
    Json json = Json::object();
    WriteMetadata(json, snapshot);
    Json values = Json::array();
    for (const auto& value : snapshot.Values) {
        // A braced list of pairs that each start with text becomes a JSON object, not an array.
        values.push_back(Json{{"Key", value.Key},
                              {"Type", static_cast<int32_t>(value.Type)},
                              {"IntValue", value.IntValue},
                              {"LongValue", value.LongValue},
                              {"FloatValue", FloatToJson(value.FloatValue)},
                              {"StringValue", value.StringValue}});
    }
    json["Values"] = std::move(values);
    return Dump(json);
}

std::string CloudSaveJson::RegistryToText(const CloudSaveRegistry& registry) {
    Json json = Json::object();
    WriteMetadata(json, registry);
    Json entries = Json::array();
    for (const auto& entry : registry.Entries) {
        entries.push_back(Json{{"Key", entry.Key}, {"Type", static_cast<int32_t>(entry.Type)}});
    }
    json["Entries"] = std::move(entries);
    return Dump(json);
}

CloudDecoded<CloudSaveSnapshot> CloudSaveJson::SnapshotFromText(std::string_view text) {
    return Decode<CloudSaveSnapshot>(text, [](const Json& json, CloudSaveSnapshot& snapshot) {
        ReadMetadata(json, snapshot);
        const Json* values = ReadList(json, "Values");
        if (values == nullptr)
            return false;
        // Items are appended in text order; sorting and duplicates are not looked at here.
        for (const auto& item : *values) snapshot.Values.push_back(ReadValue(item));
        return true;
    });
}

CloudDecoded<CloudSaveRegistry> CloudSaveJson::RegistryFromText(std::string_view text) {
    return Decode<CloudSaveRegistry>(text, [](const Json& json, CloudSaveRegistry& registry) {
        ReadMetadata(json, registry);
        const Json* entries = ReadList(json, "Entries");
        if (entries == nullptr)
            return false;
        for (const auto& item : *entries) registry.Entries.push_back(ReadEntry(item));
        return true;
    });
}

}  // namespace zephrin
