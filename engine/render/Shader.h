#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A shader as the headless backend knows it: a name and its passes by name. Shaders are assets:
/// the game registers the ones it ships at start-up and code finds them by name. A test can leave
/// one out (or unregister it) to see the code cope with a missing shader.
class Shader {
public:
    Shader() = default;
    Shader(std::string name, std::vector<std::string> passNames)
        : name(std::move(name)), passNames_(std::move(passNames)) {}

    std::string name;

    int32_t passCount() const { return static_cast<int32_t>(passNames_.size()); }
    /// Empty for an index out of range.
    std::string GetPassName(int32_t pass) const;

    /// The registered shader of that name, or nullptr (nothing is logged: callers decide).
    static std::shared_ptr<Shader> Find(std::string_view name);
    /// Adds or replaces the shader of that name.
    static std::shared_ptr<Shader> Register(Shader shader);
    static void Unregister(std::string_view name);
    /// Forgets every registered shader (tests start from an empty registry).
    static void ClearRegistry();

private:
    std::vector<std::string> passNames_;
};

}  // namespace engine
