#pragma once

#include "engine/level/LevelEvent.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Collision;
class Material;
class Renderer;
}  // namespace engine

namespace zephrin {

class CarController;

/// Impact marks painted on the car body without touching its mesh: up to six small oriented
/// ellipses with a strength, handed to the paint shader as uniform arrays (dents through a normal
/// map, scuffs through a texture, a mask and a tint). A new impact on a mark only strengthens it;
/// with six marks the weakest gives way. Works only while the car's damage and surface damage are on.
class CarSurfaceDamage : public engine::Component {
public:
    static constexpr int32_t MaxMarks = 6;
    static constexpr const char* KeywordName = "CAR_SURFACE_DAMAGE";
    /// A paint material that can show marks carries this property.
    static constexpr const char* SupportedProperty = "_CarSurfaceDamageSupported";

    /// One paint renderer's marks in its object space, index = mark slot: centre with the strength
    /// in w (0.3..1), and the mark's axes scaled so that (P - centre) · axis is in units of the radius.
    struct RendererMarks {
        engine::Ref<engine::Renderer> renderer;
        std::shared_ptr<engine::Material> material;
        std::shared_ptr<engine::Material> ownedMaterial;
        std::array<engine::Vector4, MaxMarks> centers{};
        std::array<engine::Vector4, MaxMarks> uAxes{};
        std::array<engine::Vector4, MaxMarks> vAxes{};
        std::array<engine::Vector4, MaxMarks> nAxes{};
    };
    /// The marks of every renderer at one moment: for renderer i and mark k, the four entries from
    /// 4 · (markCount · i + k) hold centre, U, V and N.
    struct MarksSnapshot {
        int32_t markCount = 0;
        int32_t rendererCount = 0;
        std::vector<engine::Vector4> vectors;
    };
    /// A snapshot (none when there were no marks) and when the recording took it, s.
    struct ReplayEvent {
        float time = 0.0f;
        std::optional<MarksSnapshot> snapshot;
    };

    CarSurfaceDamage() = default;
    CarSurfaceDamage(const CarSurfaceDamage& original);

    // ---- Settings ----------------------------------------------------------------------------
    /// Texture names; without a normal map the flat normal texture is bound.
    std::string damageNormalMap;
    float normalTextureScale = 1.0f;
    /// White when missing.
    std::string scuffTexture;
    float scuffTextureScale = 1.0f;
    /// Black when missing.
    std::string scuffMask;
    engine::Color scuffColor = engine::Color(0.62f, 0.65f, 0.66f, 1.0f);
    std::vector<engine::Ref<engine::Renderer>> paintRenderers;
    /// Speed along the contact normal below which no mark is made, m/s.
    float minimumImpactSpeed = 3.0f;
    /// Speed at which a mark reaches full strength, m/s.
    float fullImpactSpeed = 18.0f;
    /// m.
    float markRadius = 0.5f;
    float normalStrength = 0.55f;
    float scuffStrength = 0.85f;

    // ---- Interface ---------------------------------------------------------------------------
    /// Raised after a mark is added or the marks are cleared, never for a replay's marks.
    engine::LevelEvent<> MarksChanged;
    /// +1 on every change of the marks (wraps).
    uint32_t Revision() const { return revision_; }
    void SetRevision(uint32_t revision) { revision_ = revision; }
    /// The revision as the replay recorder compares it.
    int32_t MarksRevision() const { return static_cast<int32_t>(revision_); }
    int32_t MarkCount() const { return markCount_; }
    const std::vector<RendererMarks>& Entries() const { return entries_; }
    bool IsReplaying() const { return replayDriven_; }

    /// None when there are no marks or no paint renderers.
    std::optional<MarksSnapshot> CaptureState() const;
    /// Shows a recorded state (none clears) and enters replay mode.
    void ApplyState(const std::optional<MarksSnapshot>& snapshot);
    /// Leaves replay mode with no marks shown.
    void StopReplay();
    void ClearMarks();
    /// Binds the paint renderers' own material instances and enables the keyword on those that can
    /// show marks.
    void SetupMaterials();
    /// A mark at a world point with the outward surface normal, the sliding velocity and the impact
    /// speed (m/s): a new slot, a stronger existing mark or nothing.
    void AddMark(engine::Vector3 point, engine::Vector3 normal, engine::Vector3 velocity, float speed);
    /// Sends the marks and settings to every paint renderer.
    void Upload();

    // ---- Engine calls ------------------------------------------------------------------------
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    struct Slot {
        int32_t slot = -1;
        bool strengthen = false;
    };

    bool CarAllows() const;
    void MakeEntries();
    void SetKeyword(bool enabled);
    Slot ChooseSlot(engine::Vector3 point, engine::Vector3 n, float strength) const;
    void Notify();

    std::vector<RendererMarks> entries_;
    bool entriesMade_ = false;
    engine::MaterialPropertyBlock propertyBlock_;
    engine::Ref<CarController> car_;
    int32_t markCount_ = 0;
    bool replayDriven_ = false;
    uint32_t revision_ = 0;
};

}  // namespace zephrin
