// The wheels' smoke, sand and snow, and the car's lights.
#include "car/CarController.h"

#include "car/wheels/CCWheelCollider.h"
#include "engine/input/Input.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zephrin {

namespace {

using engine::Mathf::Clamp;
using engine::Mathf::Clamp01;

// Compared with the absolute sideways and forward slip. Passing it on either axis, or driving
// faster than kLooseSpeed km/h, is enough for a wheel to throw up sand or snow.
constexpr float kLooseSlip = 0.25f;
constexpr float kLooseSpeed = 20.0f;
constexpr float kEffectStartSpeed = 1.0f;
constexpr float kSandFuel = 0.99f;
constexpr float kHandbrakeHeld = 0.1f;
// CreateNextMissingSlipEffect uses this as the holder's starting local position.
// UpdateSmokeEmitter then takes y along the contact normal and z along the wheel's forward
// direction.
const engine::Vector3 kAsphaltOffset{0.0f, 0.1f, -0.1f};
const engine::Vector3 kHandbrakeSmokeOffset{0.0f, -0.3f, 0.0f};

// An index past the end gives null. The lists grow by one entry at a time and stay empty for a
// kind without a template, so they can be shorter than allWheels.
engine::ParticleSystem* At(const std::vector<engine::Ref<engine::ParticleSystem>>& list, std::size_t i) {
    return i < list.size() ? list[i].Get() : nullptr;
}

// Switching off only ends the emission, so particles already in the air live out their time.
// Play() is needed on the way back because ResetWheelEffects and StopWheelSlipEffects stop the
// system itself.
void SetEmission(engine::ParticleSystem* system, bool on) {
    if (system == nullptr) {
        return;
    }
    system->emissionEnabled = on;
    if (on && !system->isPlaying()) {
        system->Play();
    }
}

/// Loose-ground emission: it only switches on once the car moves.
void SetLooseEmission(engine::ParticleSystem* system, bool on, float speed) {
    if (system == nullptr) {
        return;
    }
    // The speed test guards only the switch from off to on. At 0.5 km/h with enough slip a silent
    // system stays silent, while one that is already emitting carries on.
    if (on && !system->emissionEnabled && speed <= kEffectStartSpeed) {
        return;
    }
    SetEmission(system, on);
}

// Going from 0.4 to 1.0 by a fraction of 0.25 gives 0.55. A fraction above 1 would overshoot the
// target, so UpdateLights clamps its rate first.
float MoveByFraction(float current, float target, float fraction) { return current + (target - current) * fraction; }

}  // namespace

// ---- Wheel slip effects ---------------------------------------------------------------------------

// Wheel by wheel, so that each list stays in step with allWheels.
bool CarController::CreateNextMissingSlipEffect() {
    struct Kind {
        const engine::Ref<engine::GameObject>* effectTemplate;
        std::vector<engine::Ref<engine::ParticleSystem>>* list;
        engine::Vector3 offset;
        const char* name;
    };
    const Kind kinds[] = {{&wheelSlipAsphalt, &asphaltSlipParticles, kAsphaltOffset, "WheelSlipAsphalt"},
                          {&wheelSlipSand, &sandSlipParticles, engine::Vector3::zero, "WheelSlipSand"},
                          {&wheelSlipSnow, &snowSlipParticles, engine::Vector3::zero, "WheelSlipSnow"}};
    for (std::size_t i = 0; i < allWheels.size(); ++i) {
        for (const Kind& kind : kinds) {
            const engine::GameObject* source = kind.effectTemplate->Get();
            // A list whose size equals i lacks exactly the entry for wheel i. With four wheels and
            // three templates, twelve calls each build one effect and return true, and the
            // thirteenth returns false.
            if (source == nullptr || kind.list->size() != i) {
                continue;
            }
            // A null wheel still gets an effect, hung on the car itself, so that later indexes do
            // not shift.
            CCWheelCollider* wheel = allWheels[i].Get();
            engine::Transform& parent = wheel != nullptr ? wheel->transform() : transform();
            engine::GameObject& holder = engine::GameObject::Create(std::string(kind.name) + "_" + std::to_string(i), parent);
            // The offset sits on the holder because UpdateWheelSlipEffects overwrites the smoke
            // system's own local position.
            holder.transform().SetLocalPosition(kind.offset);
            engine::GameObject& copy = engine::Instantiate(*source, holder.transform());
            copy.SetActive(true);
            engine::ParticleSystem* system = copy.GetComponentInChildren<engine::ParticleSystem>(true);
            if (system != nullptr) {
                system->emissionEnabled = false;
                system->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
            }
            // An empty reference is stored when the copy has no particle system. Without it the
            // list would stay at size i and the next call would build another holder for the same
            // wheel.
            kind.list->push_back(system != nullptr ? engine::Ref<engine::ParticleSystem>(*system)
                                                   : engine::Ref<engine::ParticleSystem>());
            return true;
        }
    }
    return false;
}

void CarController::UpdateWheelSlipEffects() {
    if (!wheelEffectsReady) {
        return;
    }
    const float now = engine::Time::time();
    // Until the suppression ends, every call clears the effects and the slip values again, so no
    // slip builds up in the meantime.
    if (now < wheelEffectsSuppressedUntil) {
        ResetWheelEffects();
        return;
    }
    const float dt = engine::Time::deltaTime();
    for (std::size_t i = 0; i < allWheels.size(); ++i) {
        CCWheelCollider* wheel = allWheels[i].Get();
        engine::ParticleSystem* smoke = At(asphaltSlipParticles, i);
        engine::ParticleSystem* sand = At(sandSlipParticles, i);
        engine::ParticleSystem* snow = At(snowSlipParticles, i);
        engine::WheelHit hit;
        // A missing wheel or one in the air shows none of the three effects. The smoothed slip
        // keeps its value for the next asphalt contact.
        if (wheel == nullptr || !wheel->wheel || !wheel->wheel->GetGroundHit(hit)) {
            SetEmission(smoke, false);
            SetEmission(sand, false);
            SetEmission(snow, false);
            continue;
        }
        const GroundMaterial ground = wheel->ground;
        const float sideways = std::fabs(hit.sidewaysSlip);
        const float forward = std::fabs(hit.forwardSlip);
        if (ground == GroundMaterial::Asphalt) {
            UpdateSmokeEmitter(*wheel, hit, smoke);
            // Forward slip counts double, and more at speed: the factor is 1 up to 100 km/h and 3
            // from 300 km/h. Sideways 0.1 and forward 0.2 at 150 km/h give 0.1 + 0.4 * 1.5 = 0.7.
            const float slip = sideways + std::fabs(2.0f * hit.forwardSlip) * Clamp(speed / 100.0f, 1.0f, 3.0f);
            smokeSlip = slip;
            // One smoothed value serves the whole car, and each wheel on asphalt moves it on in
            // turn. With dt at 0.02 s a wheel closes 1.2% of the gap; the clamp prevents an
            // overshoot on a very long frame.
            smokeSlipSmoothed += (slip - smokeSlipSmoothed) * Clamp01(0.6f * dt);
            // The alpha is the smoothed slip minus 0.2 and emission needs more than 0.3, so rear
            // smoke first appears at an alpha just above 0.1. Front systems do emit, but with
            // alpha 0.
            if (smoke != nullptr) {
                // Only the rear wheels show their smoke.
                smoke->startColor = engine::Color(1, 1, 1, i < 2 ? 0.0f : smokeSlipSmoothed - 0.2f);
                smoke->transform().SetLocalPosition(handbrakeInput > kHandbrakeHeld ? kHandbrakeSmokeOffset
                                                                                     : engine::Vector3::zero);
                SetEmission(smoke, smokeSlipSmoothed > 0.3f);
            }
        } else {
            SetEmission(smoke, false);
        }
        const bool loose = sideways > kLooseSlip || forward > kLooseSlip || speed > kLooseSpeed;
        if (ground == GroundMaterial::Sand && hit.collider != nullptr && loose) {
            SetLooseEmission(sand, true, speed);
            // Fuel drops even when SetLooseEmission holds the particles back for low speed.
            // Engine() sets fuelInput to 1 after its rpm model has read it, so the lower value has
            // to be written again on each call.
            fuelInput = kSandFuel;
        } else if (sand != nullptr) {
            // Emission is still on only in the first call after the wheel leaves loose sand, so
            // fuel is restored once at that change and not on every later call.
            if (sand->emissionEnabled) {
                fuelInput = 1.0f;
            }
            SetEmission(sand, false);
        }
        SetLooseEmission(snow, ground == GroundMaterial::Snow && hit.collider != nullptr && loose, speed);
    }
}

// The holder sits behind and above the contact patch; the smoke leaves against the tyre's spin
// relative to the road.
void CarController::UpdateSmokeEmitter(const CCWheelCollider& wheel, const engine::WheelHit& hit,
                                       engine::ParticleSystem* smoke) {
    if (smoke == nullptr || !wheel.wheel) {
        return;
    }
    if (engine::Transform* holder = smoke->transform().parent()) {
        holder->SetPosition(hit.point + hit.normal * kAsphaltOffset.y + hit.forwardDir * kAsphaltOffset.z);
    }
    const float rpm = wheel.wheel->rpm();
    engine::Vector3 contact = Rigid ? Rigid->GetPointVelocity(hit.point) : engine::Vector3::zero;
    // If the ground is itself a moving body, its velocity is taken away, so that a car standing on
    // a moving platform has no road speed here.
    if (hit.collider != nullptr) {
        if (const engine::Rigidbody* ground = hit.collider->attachedRigidbody()) {
            contact = contact - ground->GetPointVelocity(hit.point);
        }
    }
    const float radius = std::max(wheel.wheel->radius, 0.001f);
    // Road speed as wheel rpm: 10 m/s on a 0.3 m radius is about 318 rpm. The lower limit on the
    // radius keeps the division finite.
    const float surfaceRpm = engine::Vector3::Dot(contact, hit.forwardDir) * 60.0f / (2.0f * engine::Mathf::PI * radius);
    // Only spin in excess of the road speed counts. A wheel at 900 rpm over a road passing at 600
    // gives 300, as does -900 over -600; a wheel slower than the road goes negative and is cut to
    // 0.
    const float spin = std::max(std::fabs(rpm) + engine::Mathf::Sign(rpm) * surfaceRpm * -1.0f, 0.0f);
    // A strength of 5 with a spin of 300 gives a speed of 1.5, subject to the maximum. Negative
    // settings count as zero.
    smoke->startSpeed = std::min(std::max(smokeLongitudinalEjectionStrength, 0.0f) * spin * 0.001f,
                                 std::max(smokeMaxEjectionSpeed, 0.0f));
    const engine::Vector3 facing = hit.forwardDir * -engine::Mathf::Sign(rpm);
    // A zero direction has no rotation to look along, so the smoke then keeps its last one.
    if (facing.sqrMagnitude() > 0.0f) {
        smoke->transform().SetRotation(engine::Quaternion::LookRotation(facing, hit.normal));
    }
}

// The hard reset: it removes living particles at once and also clears the slip held by the wheels.
// StopWheelSlipEffects is the soft one.
void CarController::ResetWheelEffects() {
    for (const engine::Ref<CCWheelCollider>& wheel : allWheels) {
        if (CCWheelCollider* companion = wheel.Get()) {
            companion->ResetSlip();
        }
    }
    for (auto* list : {&asphaltSlipParticles, &sandSlipParticles, &snowSlipParticles}) {
        for (const engine::Ref<engine::ParticleSystem>& ref : *list) {
            if (engine::ParticleSystem* system = ref.Get()) {
                system->emissionEnabled = false;
                system->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
            }
        }
    }
    smokeSlip = 0.0f;
    smokeSlipSmoothed = 0.0f;
}

void CarController::SuppressWheelEffects(float seconds) {
    // The later end wins, so a short request cannot cut a longer one: with an end at 12 s, asking
    // for 1 s at time 10 leaves 12. Zero or negative seconds still cause one reset.
    wheelEffectsSuppressedUntil = std::max(wheelEffectsSuppressedUntil, engine::Time::time() + std::max(seconds, 0.0f));
    ResetWheelEffects();
}

// Ends emission but lets living particles fade out, and leaves the wheels' own slip alone.
void CarController::StopWheelSlipEffects() {
    smokeSlip = 0.0f;
    smokeSlipSmoothed = 0.0f;
    for (auto* list : {&asphaltSlipParticles, &sandSlipParticles, &snowSlipParticles}) {
        for (const engine::Ref<engine::ParticleSystem>& ref : *list) {
            if (engine::ParticleSystem* system = ref.Get()) {
                system->emissionEnabled = false;
                system->Stop(true, engine::ParticleSystemStopBehavior::StopEmitting);
            }
        }
    }
}

// ---- Lights ---------------------------------------------------------------------------------------

void CarController::UpdateLights() {
    const float dt = engine::Time::deltaTime();
    // At 50 frames a second this is 0.4; from 0.05 s a frame upwards it is 1 and the lights jump
    // straight to their targets.
    const float rate = Clamp01(20.0f * dt);
    const bool braking = brakeInput > 0.01f;
    stopLightFxIntensity = MoveByFraction(stopLightFxIntensity, braking ? 1.0f : 0.4f, rate);
    if (engine::Renderer* glow = stopLightFxRenderer.Get()) {
        if (!stopLightPropertyBlock) {
            stopLightPropertyBlock = std::make_shared<engine::MaterialPropertyBlock>();
        }
        stopLightPropertyBlock->SetFloat(IntensityProperty, stopLightFxIntensity);
        glow->SetPropertyBlock(*stopLightPropertyBlock);
    }
    // Pressing the brake from rest takes the first 0.02 s frame from 0.6 to 0.6 + 9.4 * 0.4 =
    // 4.36. The value is kept up to date even in reverse, when the brake lights ignore it.
    brakeLightIntensity = MoveByFraction(brakeLightIntensity, braking ? 10.0f : 0.6f, rate);
    if (engine::Input::GetKeyDown(engine::KeyCode::L)) {
        headLightsOn = !headLightsOn;
    }
    for (const engine::Ref<engine::Light>& ref : brakeLights) {
        engine::Light* light = ref.Get();
        if (light == nullptr) {
            continue;
        }
        // Reverse comes first and wins over braking: in automatic reverse, Engine() reads
        // brakeInput as the throttle.
        if (reverseGear) {
            light->intensity = 0.0f;
        } else if (headLightsOn && !braking) {
            // With the head lights on, the unbraked brake lights glow as tail lights.
            light->intensity = MoveByFraction(light->intensity, 0.4f, rate);
        } else {
            light->intensity = brakeLightIntensity;
        }
    }
    for (const engine::Ref<engine::Light>& ref : headLights) {
        if (engine::Light* light = ref.Get()) {
            light->SetEnabled(headLightsOn);
            if (headLightsOn) {
                light->intensity = 1.85f;
            }
        }
    }
    for (const engine::Ref<engine::Light>& ref : reverseLights) {
        if (engine::Light* light = ref.Get()) {
            light->SetEnabled(headLightsOn || brakeLightIntensity > 0.1f);
            light->intensity = std::max(brakeLightIntensity, 2.0f);
        }
    }
}

}  // namespace zephrin
