/*
 * Reads typed values from a JSON object over defaults the caller has already set. Each Read finds
 * its field, checks it completely and only then converts and assigns, so a refused field leaves
 * the target untouched. Child and Item make readers for nested data and extend the path that
 * WrongType prints: Child("wheels").Child("front") reports a bad "mass" as wheels.front.mass.
 */
#include "core/utils/JsonFieldReader.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"

#include <algorithm>

namespace zephrin {

JsonFieldReader::JsonFieldReader(std::string_view owner, std::string_view key, const Json& object,
                                 std::string path)
    : owner_(owner), key_(key), object_(object), path_(std::move(path)) {}

JsonFieldReader JsonFieldReader::Child(const char* name) const {
    // Static because the returned reader keeps a reference to its object; a local one would dangle
    // after the return.
    static const Json kEmpty = Json::object();
    const Json* child = Find(name);
    if (child != nullptr && !child->is_object()) {
        WrongType(name);
        child = nullptr;
    }
    return JsonFieldReader(owner_, key_, child != nullptr ? *child : kEmpty, path_ + name + ".");
}

JsonFieldReader JsonFieldReader::Item(const char* name, const Json& item) const {
    return JsonFieldReader(owner_, key_, item, path_ + name + ".");
}

void JsonFieldReader::Read(const char* name, float& value) const {
    if (const Json* field = Find(name)) {
        // Integers pass as well; 1e39 is finite as a double but above the float range, so it is
        // refused.
        if (IsFinite(*field)) {
            value = field->get<float>();
        } else {
            WrongType(name);
        }
    }
}

void JsonFieldReader::Read(const char* name, bool& value) const {
    if (const Json* field = Find(name)) {
        // Only JSON true and false count; 1 or "true" is refused.
        if (field->is_boolean()) {
            value = field->get<bool>();
        } else {
            WrongType(name);
        }
    }
}

void JsonFieldReader::Read(const char* name, engine::Vector3& value) const {
    if (const Json* field = Find(name)) {
        if (!IsVector(*field)) {
            WrongType(name);
            return;
        }
        value = {(*field)[0].get<float>(), (*field)[1].get<float>(), (*field)[2].get<float>()};
    }
}

void JsonFieldReader::Read(const char* name, std::vector<float>& values) const {
    if (const Json* field = Find(name)) {
        if (!IsNumberArray(*field, 1, 16)) {
            WrongType(name);
            return;
        }
        values.clear();
        for (const Json& item : *field) {
            values.push_back(item.get<float>());
        }
    }
}

void JsonFieldReader::Read(const char* name, std::vector<std::string>& values) const {
    if (const Json* field = Find(name)) {
        // all_of holds for an empty array, so [] passes and empties the default list.
        const bool fits = field->is_array() && std::all_of(field->begin(), field->end(),
                                                           [](const Json& item) { return item.is_string(); });
        if (!fits) {
            WrongType(name);
            return;
        }
        values = field->get<std::vector<std::string>>();
    }
}

const JsonFieldReader::Json* JsonFieldReader::Find(const char* name) const {
    // On a value that is not an object, find returns end(), so an Item over a number or string
    // reads as having no fields and logs nothing.
    const auto it = object_.find(name);
    return it == object_.end() ? nullptr : &*it;
}

void JsonFieldReader::WrongType(const char* name) const {
    engine::Log::Error(
        engine::Format("{0}: {1}: {2}{3} is not valid; the default is kept.", owner_, key_, path_, name));
}

bool JsonFieldReader::IsNumberArray(const Json& field, std::size_t minSize, std::size_t maxSize) {
    // The array test comes first because size() also answers for other types, such as the member
    // count of an object.
    return field.is_array() && field.size() >= minSize && field.size() <= maxSize &&
           std::all_of(field.begin(), field.end(), IsFinite);
}

}  // namespace zephrin
