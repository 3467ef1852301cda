#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace zephrin {

/// Base of every configuration record loaded from the packaged configuration files.
class BaseSharedMeta {
public:
    virtual ~BaseSharedMeta() = default;
    /// The record kind's name, as the files and the log lines name it.
    virtual std::string_view TypeName() const = 0;

    int32_t id = 0;
};

/// A list of records registered one by one; its element type is that of its first member.
class SharedMetaGroup : public BaseSharedMeta {
public:
    std::string_view TypeName() const override { return "SharedMetaGroup"; }

    /// The members that are (or derive from) T, in order.
    template <typename T>
    std::vector<std::shared_ptr<T>> Members() const {
        std::vector<std::shared_ptr<T>> out;
        for (const auto& member : members) {
            if (auto typed = std::dynamic_pointer_cast<T>(member)) {
                out.push_back(std::move(typed));
            }
        }
        return out;
    }

    std::vector<std::shared_ptr<BaseSharedMeta>> members;
};

}  // namespace zephrin
