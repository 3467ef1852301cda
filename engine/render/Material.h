#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector4.h"
#include "engine/render/Shader.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace engine {

/// A material as a record: name, colour, named float/vector/texture properties and shader keywords.
/// Shared as std::shared_ptr<Material>; the headless backend only stores the values.
class Material {
public:
    Material() = default;
    explicit Material(std::string name) : name(std::move(name)) {}
    /// A material of the shader, named after it.
    explicit Material(std::shared_ptr<Shader> shader) : name(shader ? shader->name : std::string()), shader(std::move(shader)) {}

    std::string name;
    std::shared_ptr<Shader> shader;
    /// The shader's passes (0 without a shader).
    int32_t passCount() const { return shader ? shader->passCount() : 0; }
    std::string GetPassName(int32_t pass) const { return shader ? shader->GetPassName(pass) : std::string(); }
    Color color = Color(1, 1, 1, 1);

    void SetFloat(std::string_view property, float value) { floats_[std::string(property)] = value; }
    /// 0 when never set.
    float GetFloat(std::string_view property) const;
    void SetVector(std::string_view property, Vector4 value) { vectors_[std::string(property)] = value; }
    Vector4 GetVector(std::string_view property) const;
    void SetColor(std::string_view property, Color value) { colors_[std::string(property)] = value; }
    Color GetColor(std::string_view property) const;
    /// Texture names stand for the textures themselves.
    void SetTexture(std::string_view property, std::string texture) { textures_[std::string(property)] = std::move(texture); }
    std::string GetTexture(std::string_view property) const;
    bool HasProperty(std::string_view property) const;

    void EnableKeyword(std::string_view keyword) { keywords_.emplace(keyword); }
    void DisableKeyword(std::string_view keyword) { keywords_.erase(std::string(keyword)); }
    bool IsKeywordEnabled(std::string_view keyword) const { return keywords_.count(std::string(keyword)) != 0; }
    const std::set<std::string>& keywords() const { return keywords_; }

private:
    std::map<std::string, float> floats_;
    std::map<std::string, Vector4> vectors_;
    std::map<std::string, Color> colors_;
    std::map<std::string, std::string> textures_;
    std::set<std::string> keywords_;
};

}  // namespace engine
