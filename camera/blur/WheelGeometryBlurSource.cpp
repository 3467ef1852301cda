/*
 * Keeps the list of enabled wheel sources and works out for each one which meshes are rims, which
 * physics wheel turns them and how far they turn while the shutter is open. Enabling registers the
 * source, then Setup fills in missing references, and only then may rims be collected, because
 * collecting starts at the pivot. Update repeats Setup while the wheel or the rims are missing.
 * The registry and its version counter are shared by all sources, and a changed version tells a
 * reader that its copy is out of date.
 */
#include "camera/blur/WheelGeometryBlurSource.h"

#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>

namespace zephrin {

namespace {

// Stems rather than full words: "calip" covers both "Caliper" and "calipers".
constexpr std::array<std::string_view, 9> kSharedFragments{"calip", "brake", "rotor",  "disc",    "disk",
                                                           "tire",  "tyre",  "shadow", "collider"};

// A function-local static is built at first use, so it does not depend on the initialisation order
// of other statics.
std::vector<engine::Ref<WheelGeometryBlurSource>>& RegistryList() {
    static std::vector<engine::Ref<WheelGeometryBlurSource>> registry;
    return registry;
}

int32_t& RegistryVersionCounter() {
    static int32_t version = 0;
    return version;
}

bool ContainsIgnoringCase(std::string_view text, std::string_view fragment) {
    const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    const auto found = std::search(text.begin(), text.end(), fragment.begin(), fragment.end(),
                                   [&lower](char a, char b) { return lower(a) == lower(b); });
    return found != text.end();
}

// A skinned renderer holds its mesh itself, while a plain mesh renderer takes it from a mesh
// filter on the same object. Other renderer kinds are refused.
bool DrawsMesh(const engine::Renderer& renderer) {
    if (const auto* skinned = dynamic_cast<const engine::SkinnedMeshRenderer*>(&renderer)) {
        return skinned->sharedMesh != nullptr;
    }
    const auto* filter = renderer.GetComponent<engine::MeshFilter>();
    return dynamic_cast<const engine::MeshRenderer*>(&renderer) != nullptr && filter != nullptr &&
           filter->sharedMesh != nullptr;
}

}  // namespace

std::span<const std::string_view> WheelGeometryBlurSource::SharedExcludedFragments() {
    return kSharedFragments;
}

const std::vector<engine::Ref<WheelGeometryBlurSource>>& WheelGeometryBlurSource::Registry() {
    return RegistryList();
}

int32_t WheelGeometryBlurSource::RegistryVersion() {
    return RegistryVersionCounter();
}

void WheelGeometryBlurSource::Register() {
    auto& registry = RegistryList();
    // Sources destroyed without being disabled (a reset world) leave empty handles behind.
    std::erase_if(registry, [](const engine::Ref<WheelGeometryBlurSource>& entry) { return !entry; });
    // Registering a source twice leaves one entry and does not raise the version.
    if (std::none_of(
            registry.begin(), registry.end(),
            [this](const engine::Ref<WheelGeometryBlurSource>& entry) { return entry.Get() == this; })) {
        registry.emplace_back(this);
        ++RegistryVersionCounter();
    }
}

// Called on both disable and destroy. The second call finds no entry for this source, so it is
// harmless to repeat.
void WheelGeometryBlurSource::Unregister() {
    const auto removed = std::erase_if(
        RegistryList(),
        [this](const engine::Ref<WheelGeometryBlurSource>& entry) { return !entry || entry.Get() == this; });
    if (removed > 0) {
        ++RegistryVersionCounter();
    }
}

void WheelGeometryBlurSource::OnEnable() {
    Register();
    Setup();
    // Tested after Setup, which lists the object's own mesh renderer. A source that has one is
    // therefore not empty here and does not auto-collect.
    if (autoCollectWhenEmpty && rimRenderers.empty()) {
        CollectRimRenderers();
    }
}

void WheelGeometryBlurSource::OnDisable() {
    Unregister();
}

void WheelGeometryBlurSource::OnDestroy() {
    Unregister();
}

void WheelGeometryBlurSource::Update() {
    if (wheelCollider && !rimRenderers.empty()) {
        return;
    }
    // Unscaled time keeps the retries going while the game is paused. They are at least one second
    // apart, because Setup may search the whole hierarchy for a wheel.
    const float now = engine::Time::unscaledTime();
    if (now < nextRetryTime_) {
        return;
    }
    nextRetryTime_ = now + 1.0f;
    Setup();
}

// Can be run repeatedly: references that are already set are kept, and the own renderer is
// inserted only if it is not yet listed.
void WheelGeometryBlurSource::Setup() {
    if (!rotationPivot) {
        rotationPivot = &transform();
    }
    if (auto* own = GetComponent<engine::MeshRenderer>()) {
        const bool listed =
            std::any_of(rimRenderers.begin(), rimRenderers.end(),
                        [own](const engine::Ref<engine::Renderer>& rim) { return rim.Get() == own; });
        if (!listed) {
            rimRenderers.insert(rimRenderers.begin(), engine::Ref<engine::Renderer>(own));
        }
    }
    // A screen-space motion blur must not smear the wheels a second time.
    for (const engine::Ref<engine::Renderer>& rim : rimRenderers) {
        if (engine::Renderer* renderer = rim.Get()) {
            renderer->motionVectorGenerationMode = engine::MotionVectorGenerationMode::ForceNoMotion;
        }
    }
    if (!wheelCollider) {
        wheelCollider = FindWheelCollider();
    }
}

// Searches from the closest relation outwards: this object, its parents, the wheels under the
// rigidbody, then those under the root. The result is null if none has a wheel.
engine::WheelCollider* WheelGeometryBlurSource::FindWheelCollider() const {
    if (auto* own = GetComponent<engine::WheelCollider>()) {
        return own;
    }
    if (auto* parent = GetComponentInParent<engine::WheelCollider>(true)) {
        return parent;
    }
    const engine::Vector3 here = transform().position();
    const auto nearestUnder = [here](const engine::GameObject& start) -> engine::WheelCollider* {
        engine::WheelCollider* nearest = nullptr;
        float best = std::numeric_limits<float>::infinity();
        for (engine::WheelCollider* wheel : start.GetComponentsInChildren<engine::WheelCollider>(true)) {
            // Squared distances order the same way as real ones, so no root is needed: 3 and 4
            // units compare as 9 and 16. On a tie the first wheel found stays.
            const float distance = (wheel->transform().position() - here).sqrMagnitude();
            if (distance < best) {
                best = distance;
                nearest = wheel;
            }
        }
        return nearest;
    };
    engine::GameObject& top = transform().root().gameObject();
    const engine::Rigidbody* body = GetComponentInParent<engine::Rigidbody>(true);
    engine::GameObject& start = body != nullptr ? body->gameObject() : top;
    if (engine::WheelCollider* found = nearestUnder(start)) {
        return found;
    }
    // Without a rigidbody the search already started at the root, so it is not repeated.
    return &start != &top ? nearestUnder(top) : nullptr;
}

void WheelGeometryBlurSource::CollectRimRenderers() {
    const engine::Transform* pivot = rotationPivot.Get();
    // Returns before the list is touched, so a missing pivot leaves the existing rims in place.
    if (pivot == nullptr) {
        return;
    }
    std::vector<engine::Ref<engine::Renderer>> collected;
    for (engine::Renderer* renderer : pivot->gameObject().GetComponentsInChildren<engine::Renderer>(true)) {
        if (DrawsMesh(*renderer) && IsRimRendererAllowed(renderer)) {
            collected.emplace_back(renderer);
        }
    }
    rimRenderers = std::move(collected);
}

bool WheelGeometryBlurSource::NameRefused(std::string_view name) const {
    for (const std::string_view fragment : kSharedFragments) {
        if (ContainsIgnoringCase(name, fragment)) {
            return true;
        }
    }
    for (const std::string& fragment : excludedNameFragments) {
        // An empty fragment is found at the start of any non-empty text, so without this test one
        // blank entry would refuse every named object.
        if (!fragment.empty() && ContainsIgnoringCase(name, fragment)) {
            return true;
        }
    }
    return false;
}

bool WheelGeometryBlurSource::IsRimRendererAllowed(const engine::Renderer* renderer) const {
    if (renderer == nullptr) {
        return false;
    }
    // The mesh renderer on the source's own object counts as a rim whatever its name is.
    if (&renderer->gameObject() == &gameObject() &&
        dynamic_cast<const engine::MeshRenderer*>(renderer) != nullptr) {
        return true;
    }
    const engine::Transform* pivot = rotationPivot.Get();
    // Parent names count too: a mesh "Bolt" under "Brake_FL" is refused. The pivot's own name is
    // tested before the loop stops there. If the pivot is not among the parents, the walk goes on
    // to the root.
    for (const engine::Transform* at = &renderer->transform(); at != nullptr; at = at->parent()) {
        if (NameRefused(at->gameObject().name())) {
            return false;
        }
        if (at == pivot) {
            break;
        }
    }
    return true;
}

// The axis is tested by squared length, so it must be longer than 0.01.
bool WheelGeometryBlurSource::IsUsable() const {
    return isActiveAndEnabled() && rotationPivot && wheelCollider && !rimRenderers.empty() &&
           localSpinAxis.sqrMagnitude() > 0.0001f;
}

float WheelGeometryBlurSource::GetBlurAngle(float frameTime, float shutterFraction) const {
    if (!IsUsable()) {
        return 0.0f;
    }
    // One turn per minute is 360 / 60 = 6 degrees per second. At 600 rpm that is 3600, and a 0.02
    // s frame with a shutter fraction of 0.5 gives 36 degrees.
    const float degreesPerSecond = wheelCollider->rpm() * 6.0f;
    const float angle =
        engine::Mathf::Clamp01(shutterFraction) * std::clamp(frameTime, 0.0f, 0.05f) * degreesPerSecond;
    // A negative maximum becomes 0, since std::clamp requires its lower bound not to exceed the
    // upper one. With a limit of 90, an angle of -180 becomes -90.
    const float limit = std::max(maximumBlurAngle, 0.0f);
    return std::clamp(angle, -limit, limit);
}

void WheelGeometryBlurSource::OnValidate() {
    Setup();
    // The minimum is settled first because the maximum is raised to it: 0 and 0.01 both end up as
    // 0.05.
    minimumBlurAngle = std::max(minimumBlurAngle, 0.05f);
    maximumBlurAngle = std::max(maximumBlurAngle, minimumBlurAngle);
    // An axis near zero length has no direction to normalise, so it falls back to x.
    localSpinAxis = localSpinAxis.sqrMagnitude() < 0.0001f ? engine::Vector3(1.0f, 0.0f, 0.0f)
                                                           : engine::Vector3::Normalize(localSpinAxis);
}

}  // namespace zephrin
