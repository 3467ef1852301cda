#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector4.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Per-draw property overrides, as a value: what a renderer or a recorded draw adds on top of its
/// material.
class MaterialPropertyBlock {
public:
    void SetFloat(std::string_view property, float value) { floats_[std::string(property)] = value; }
    void SetVector(std::string_view property, Vector4 value) { vectors_[std::string(property)] = value; }
    void SetColor(std::string_view property, Color value) { colors_[std::string(property)] = value; }
    /// Texture names stand for the textures themselves, as on a material.
    void SetTexture(std::string_view property, std::string texture) { textures_[std::string(property)] = std::move(texture); }
    /// A uniform array; the shader reads as many elements as it declares.
    void SetVectorArray(std::string_view property, std::vector<Vector4> values) {
        vectorArrays_[std::string(property)] = std::move(values);
    }
    /// 0 / zero / clear / empty when never set.
    float GetFloat(std::string_view property) const;
    Vector4 GetVector(std::string_view property) const;
    Color GetColor(std::string_view property) const;
    std::string GetTexture(std::string_view property) const;
    std::vector<Vector4> GetVectorArray(std::string_view property) const;
    bool HasProperty(std::string_view property) const;
    bool isEmpty() const {
        return floats_.empty() && vectors_.empty() && colors_.empty() && textures_.empty() && vectorArrays_.empty();
    }
    void Clear();
    /// Takes every property of `other`, overwriting those set in both.
    void CopyFrom(const MaterialPropertyBlock& other);

private:
    std::map<std::string, float> floats_;
    std::map<std::string, Vector4> vectors_;
    std::map<std::string, Color> colors_;
    std::map<std::string, std::string> textures_;
    std::map<std::string, std::vector<Vector4>> vectorArrays_;
};

}  // namespace engine
