#pragma once

#include "engine/math/Vector3.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zephrin {

/// Reads the fields of one JSON object of a data template. A field that is missing keeps its
/// default silently; one that does not fit keeps it too and is logged as
/// "<owner>: <key>: <path><name> is not valid; the default is kept."
/// Holds references: the owner text, the key and the object must outlive the reader.
class JsonFieldReader {
public:
    using Json = nlohmann::json;

    /// owner: who reads ("CarTemplate.Parse"); key: the template's name; path: "" at the root.
    JsonFieldReader(std::string_view owner, std::string_view key, const Json& object, std::string path);

    /// The nested object `name`; an empty one when it is missing or not an object (logged then).
    JsonFieldReader Child(const char* name) const;
    /// A reader over one item of the list `name`, its fields logged under "<path><name>.".
    JsonFieldReader Item(const char* name, const Json& item) const;
    bool Has(const char* name) const { return Find(name) != nullptr; }

    void Read(const char* name, float& value) const;
    void Read(const char* name, bool& value) const;
    void Read(const char* name, engine::Vector3& value) const;
    /// A list of 1 to 16 finite numbers.
    void Read(const char* name, std::vector<float>& values) const;
    /// A list of strings, empty allowed.
    void Read(const char* name, std::vector<std::string>& values) const;
    /// One of the given names, the member paired with it stored.
    template <class Enum>
    void ReadEnum(const char* name, Enum& value,
                  std::initializer_list<std::pair<const char*, Enum>> names) const {
        const Json* field = Find(name);
        if (!field) {
            return;
        }
        for (const auto& [text, member] : names) {
            if (field->is_string() && field->get<std::string>() == text) {
                value = member;
                return;
            }
        }
        WrongType(name);
    }

    /// For the readers of types of their own: the field, or nullptr when it is missing.
    const Json* Find(const char* name) const;
    /// Logs that the field does not fit.
    void WrongType(const char* name) const;

    /// A number a float holds: finite, and not so large that it would turn infinite as a float.
    static bool IsFinite(const Json& field) {
        return field.is_number() && std::isfinite(field.get<double>()) &&
               std::fabs(field.get<double>()) <= std::numeric_limits<float>::max();
    }
    /// An array of minSize to maxSize finite numbers.
    static bool IsNumberArray(const Json& field, std::size_t minSize, std::size_t maxSize);
    /// Three finite numbers.
    static bool IsVector(const Json& field) { return IsNumberArray(field, 3, 3); }

private:
    std::string_view owner_;
    std::string_view key_;
    const Json& object_;
    std::string path_;
};

}  // namespace zephrin
