// What the car does when it touches things: the crash sound, the player's collision message, and the
// sparks and scrape sound of a body sliding along something or of a wrecked rim on the road.
#include "car/CarController.h"

#include "car/CarEffectsReplay.h"
#include "car/CarMessages.h"
#include "core/messages/DataRouter.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/random/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zephrin {

namespace {

// Metres per second, compared with the full relative speed of the hit and not just the part along
// the normal.
constexpr float kDamagingSpeed = 6.0f;
/// Squared tangential speed below which a contact is no scrape, (m/s)^2.
constexpr float kScrapeSpeedSqr = 4.0f;
constexpr float kSparkInterval = 0.1f;
// Longer than kSparkInterval, so the time sent with one report outlasts the wait for the next.
constexpr float kSparkReportSeconds = 0.15f;
constexpr float kScrapeVolumeRate = 6.0f;
constexpr float kScrapePitchRate = 3.0f;
constexpr float kAudibleVolume = 0.001f;

// A layer name that is not defined gives a negative number, which must match no object.
bool OnLayer(const engine::GameObject& object, int layer) { return layer >= 0 && object.layer() == layer; }

/// The collider's own object, else the object of its rigid body.
bool OtherOnLayers(const engine::Collision& collision, int first, int second) {
    const engine::Collider* other = collision.collider;
    if (other == nullptr) {
        return false;
    }
    // The collider's object is asked first because a child collider may sit on another layer than
    // the body that owns it; either one matching is enough.
    if (OnLayer(other->gameObject(), first) || OnLayer(other->gameObject(), second)) {
        return true;
    }
    const engine::Rigidbody* body = collision.rigidbody;
    return body != nullptr && (OnLayer(body->gameObject(), first) || OnLayer(body->gameObject(), second));
}

}  // namespace

float CarController::ScrapePitch(float slideSpeed) {
    // The fixed value equals the curve at its start, 0.75 * 1.3, so the pitch does not step at 2
    // m/s.
    if (slideSpeed < 2.0f) {
        return 0.975f;
    }
    // At 35 m/s the fraction is 1 and the pitch 1.65 * 1.3 = 2.145. The outer cap of 3 takes hold
    // near 59 m/s, before the speed clamp does.
    return std::min(((std::min(slideSpeed, 69.44444f) - 2.0f) / 33.0f * 0.9f + 0.75f) * 1.3f, 3.0f);
}

// ---- Contact begin, stay and end ------------------------------------------------------------------

void CarController::OnCollisionEnter(const engine::Collision& collision) {
    // A replay must not dent the car again, sound new crashes or send the player's message.
    if (CarEffectsReplay::IsPlayingBack()) {
        return;
    }
    const float relativeSpeed = collision.relativeVelocity.magnitude();
    // Just the first contact is examined for the parent's collider, and the emptiness check has to
    // come before front() is called.
    if (!crashClips.empty() && !collision.contacts.empty() && !OwnColliderOnParent(collision.contacts.front())) {
        // The index must stay below the clip count, so this relies on the integer Range leaving
        // out its upper bound.
        const auto pick = engine::Random::Range(0, static_cast<int32_t>(crashClips.size()));
        const float pitch = engine::Random::Range(0.9f, 1.5f);
        // A tenth of the impact speed goes into the message without a clamp: 5 m/s sends 0.5 and
        // 20 m/s sends 2.
        DataRouter::Publish(DataType::Sound_Play_Crash,
                            CrashSound{transform().position(), crashClips[static_cast<std::size_t>(pick)],
                                       relativeSpeed / 10.0f, pitch});
    }
    // The flag is only raised here, and only on an opponent's car that hits the player at 6 m/s or
    // more; a gentler touch does not lower it.
    if (AIController && relativeSpeed >= kDamagingSpeed &&
        OtherOnLayers(collision, engine::LayerMask::NameToLayer("PlayerVehicle"),
                      engine::LayerMask::NameToLayer("PlayerAddCollider"))) {
        ColliderEffect = true;
    }
    // Denting has no speed test at this point, so even slight contacts are handed on.
    DentAtContact(collision);
    if (!NotPlayer) {
        DataRouter::Publish(DataType::Player_Collision, collision);
    }
}

// A collider of a second body the car's parent holds (a jointed chassis beside it) makes no crash
// sound of its own.
bool CarController::OwnColliderOnParent(const engine::ContactPoint& contact) const {
    const engine::Transform* parent = transform().parent();
    // Identity of the transform is compared, so a collider deeper under the parent does not count,
    // nor does one on the car itself.
    return parent != nullptr && contact.thisCollider != nullptr && &contact.thisCollider->transform() == parent;
}

void CarController::OnCollisionStay(const engine::Collision& collision) {
    ContactEffect& effect = bodyContactEffect;
    if (!isActiveAndEnabled() || !useDamage || CarEffectsReplay::IsPlayingBack() || !Rigid) {
        return;
    }
    // The copy is made at the first contact that needs it, and later calls return at once. Without
    // particles the whole scrape is skipped, its sound included.
    EnsureScrapeInstance(effect);
    engine::ParticleSystem* particles = effect.particles.Get();
    if (particles == nullptr) {
        return;
    }
    const int aiLayer = engine::LayerMask::NameToLayer("AiVehicle");
    const int playerLayer = engine::LayerMask::NameToLayer("PlayerVehicle");
    const engine::Rigidbody* other = collision.rigidbody;
    // Beside traffic, or for an opponent beside the player, the car's own speed may stand in for
    // the slide. Two cars pressed together at 20 m/s with no slide between them then still spark,
    // though the volume target below stays 0.
    const bool compareOwnSpeed = other != nullptr && (OnLayer(other->gameObject(), aiLayer) ||
                                                      (AIController && OnLayer(other->gameObject(), playerLayer)));
    const float ownSpeedSqr = Rigid->velocity().sqrMagnitude();
    for (const engine::ContactPoint& contact : collision.contacts) {
        engine::Vector3 relative = Rigid->GetPointVelocity(contact.point);
        if (other != nullptr) {
            relative = relative - other->GetPointVelocity(contact.point);
        }
        // Removing the part along the normal leaves pure sliding, so a car pushing straight into a
        // wall has no tangential speed.
        const engine::Vector3 tangential = relative - contact.normal * engine::Vector3::Dot(relative, contact.normal);
        const float slideSqr = tangential.sqrMagnitude();
        const float compared = compareOwnSpeed ? std::max(slideSqr, ownSpeedSqr) : slideSqr;
        if (compared < kScrapeSpeedSqr) {
            continue;
        }
        effect.lastCollider = engine::Ref<engine::Collider>(collision.collider);
        effect.lastContactTime = engine::Time::fixedTime();
        // Impulse over step time is the mean force, measured against 4000 N. An impulse of 40 N s
        // in 0.02 s is 2000 N, a strength of 0.5 and a volume target of about 0.49. The floor on
        // the step guards the division.
        const float strength = std::fabs(engine::Vector3::Dot(collision.impulse, contact.normal)) /
                               std::max(engine::Time::fixedDeltaTime(), 1e-4f) / 4000.0f;
        effect.targetVolume = slideSqr >= kScrapeSpeedSqr ? 0.7f * std::sqrt(engine::Mathf::Clamp01(strength)) : 0.0f;
        effect.targetPitch = ScrapePitch(std::sqrt(compared));
        // The sparks sit 1.5 cm off the surface along the normal, clear of the geometry.
        PlaceSparks(effect, contact.point + contact.normal * 0.015f, contact.normal, Rigid->GetPointVelocity(contact.point));
        // One emitter serves the whole body, so the first contact that is fast enough wins and the
        // rest are ignored for this step.
        break;
    }
}

void CarController::OnCollisionExit(const engine::Collision& collision) {
    // Only the collider that last fed the effect may end it; otherwise brushing past a post would
    // cut the scrape along a wall.
    if (collision.collider != nullptr && bodyContactEffect.lastCollider.Get() == collision.collider) {
        StopContactEffect(bodyContactEffect, false);
    }
}

// ---- The two contact effects -------------------------------------------------------------------------

void CarController::EnsureScrapeInstance(ContactEffect& effect) {
    engine::GameObject* sparkle = scrapingSparkle.Get();
    // One copy per effect: once particles are held, repeated calls from each physics step do
    // nothing.
    if (sparkle == nullptr || effect.particles) {
        return;
    }
    engine::GameObject& copy = contactParticlesRoot ? engine::Instantiate(*sparkle, contactParticlesRoot->transform())
                                                    : engine::Instantiate(*sparkle, transform());
    copy.SetActive(true);
    if (auto* particles = copy.GetComponentInChildren<engine::ParticleSystem>(true)) {
        // Activating the copy may have set it playing, so it is stopped and emptied until
        // PlaceSparks starts it.
        particles->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
        effect.particles = engine::Ref<engine::ParticleSystem>(*particles);
    }
    if (auto* audio = copy.GetComponentInChildren<engine::AudioSource>(true)) {
        effect.audio = engine::Ref<engine::AudioSource>(*audio);
        DataRouter::Publish(DataType::Sound_Effect_Register, effect.audio);
    }
}

void CarController::PlaceSparks(ContactEffect& effect, engine::Vector3 position, engine::Vector3 direction,
                                engine::Vector3 velocity) {
    engine::ParticleSystem* particles = effect.particles.Get();
    if (particles == nullptr) {
        return;
    }
    particles->transform().SetPosition(position);
    particles->transform().SetRotation(engine::Quaternion::FromToRotation(engine::Vector3::forward, direction));
    // Play is called only when emission is off, so a lasting scrape is not restarted at each step.
    // The zeroed time makes the first report go out at once.
    if (!particles->isEmitting()) {
        particles->emissionEnabled = true;
        particles->Play();
        effect.nextSparkTime = 0.0f;
    }
    const float now = engine::Time::time();
    // Position follows every call, but the replay gets a report no more often than every 0.1 s.
    if (now >= effect.nextSparkTime) {
        if (engine::GameObject* sparkle = scrapingSparkle.Get()) {
            CarEffectsReplay::RecordCollisionEffect(*sparkle, *particles, velocity, kSparkReportSeconds,
                                                    effect.audio.Get());
        }
        effect.nextSparkTime = now + kSparkInterval;
    }
}

void CarController::StopContactEffect(ContactEffect& effect, bool immediate) {
    // Without immediate, just the target drops here and UpdateContactEffects fades the sound out;
    // with it, the source is silenced on the spot and live sparks are removed too.
    effect.targetVolume = 0.0f;
    engine::AudioSource* audio = effect.audio.Get();
    if (immediate && audio != nullptr) {
        audio->Stop();
        audio->volume = 0.0f;
    }
    if (engine::ParticleSystem* particles = effect.particles.Get(); particles != nullptr && particles->isEmitting()) {
        // A report of zero seconds is sent while the particles still emit. Since this block
        // depends on isEmitting, repeated stops send nothing more.
        if (engine::GameObject* sparkle = scrapingSparkle.Get()) {
            CarEffectsReplay::RecordCollisionEffect(*sparkle, *particles, engine::Vector3::zero, 0.0f, audio);
        }
        particles->Stop(true, immediate ? engine::ParticleSystemStopBehavior::StopEmittingAndClear
                                        : engine::ParticleSystemStopBehavior::StopEmitting);
    }
    effect.lastCollider.Reset();
    effect.nextSparkTime = 0.0f;
    effect.lastContactTime = -std::numeric_limits<float>::infinity();
}

void CarController::StopContactEffects() {
    StopContactEffect(bodyContactEffect, true);
    StopContactEffect(wheelContactEffect, true);
}

void CarController::UpdateContactEffects() {
    const bool playingBack = CarEffectsReplay::IsPlayingBack();
    const float dt = engine::Time::deltaTime();
    // One and a half physics steps: at 0.02 s that is 0.03 s, so a contact one step old is still
    // fresh and one two steps old is stale. This ends a scrape that has merely slowed down, for
    // which OnCollisionStay refreshes nothing and no exit arrives.
    const float staleAfter = 1.5f * engine::Time::fixedDeltaTime();
    for (ContactEffect* effect : {&bodyContactEffect, &wheelContactEffect}) {
        const engine::ParticleSystem* particles = effect->particles.Get();
        if (particles != nullptr && particles->isEmitting() &&
            (!useDamage || playingBack ||
             (effect->lastCollider && engine::Time::fixedTime() - effect->lastContactTime > staleAfter))) {
            StopContactEffect(*effect, false);
        }
        engine::AudioSource* audio = effect->audio.Get();
        if (audio == nullptr) {
            continue;
        }
        // Volume and pitch glide by frame time, so the fade lasts equally long at any frame rate.
        // They move on even while playback is held back below.
        audio->volume = engine::Mathf::MoveTowards(audio->volume, effect->targetVolume, kScrapeVolumeRate * dt);
        audio->pitch = engine::Mathf::MoveTowards(audio->pitch, effect->targetPitch, kScrapePitchRate * dt);
        if (audioPaused || !audio->isActiveAndEnabled() || playingBack) {
            continue;
        }
        // The source runs only while it can be heard, so a finished fade ends in a real stop and a
        // new scrape starts it again.
        if (audio->volume > kAudibleVolume) {
            if (!audio->isPlaying()) {
                audio->Play();
            }
        } else if (audio->isPlaying()) {
            audio->Stop();
        }
    }
}

// ---- Wrecked rim and the sparkle pool ------------------------------------------------------------------

void CarController::UpdateWreckedRimScrape() {
    CarCrashDamage* damage = crashDamage.Get();
    // Without a damage component a null wheel goes in, which makes the callee end any running
    // scrape.
    ScrapeWreckedRim(damage != nullptr ? damage->MostDamagedWheel() : nullptr,
                     damage != nullptr ? damage->WreckBrakeTorque() : 0.0f);
}

void CarController::ScrapeWreckedRim(engine::WheelCollider* wheel, float wreckedBrakeTorque) {
    engine::WheelHit hit;
    if (wheel == nullptr || !wheel->GetGroundHit(hit)) {
        StopContactEffect(wheelContactEffect, false);
        return;
    }
    // Assigned before the sliding test, so the wreck drags its wheel even when there are no
    // sparks. It replaces the torque ApplyBrakes wrote, so it has to come after that call to last.
    wheel->brakeTorque = wreckedBrakeTorque;
    engine::Vector3 velocity = Rigid ? Rigid->GetPointVelocity(hit.point) : engine::Vector3::zero;
    if (hit.collider != nullptr) {
        if (const engine::Rigidbody* ground = hit.collider->attachedRigidbody()) {
            velocity = velocity - ground->GetPointVelocity(hit.point);
        }
    }
    const engine::Vector3 planar = engine::Vector3::ProjectOnPlane(velocity, hit.normal);
    const float slide = planar.magnitude();
    // The same 2 m/s limit as for the body, whose constant holds the square. A car without a rigid
    // body has zero velocity here and ends up in this branch too.
    if (!useDamage || slide < 2.0f || CarEffectsReplay::IsPlayingBack()) {
        StopContactEffect(wheelContactEffect, false);
        return;
    }
    ContactEffect& effect = wheelContactEffect;
    EnsureScrapeInstance(effect);
    effect.lastCollider = engine::Ref<engine::Collider>(hit.collider);
    effect.lastContactTime = engine::Time::fixedTime();
    // At 10.25 m/s the fraction is 0.25, its root 0.5 and the target 0.35; from 35 m/s it stays at
    // 0.7.
    effect.targetVolume = std::sqrt(engine::Mathf::Clamp01((slide - 2.0f) / 33.0f)) * 0.7f;
    effect.targetPitch = ScrapePitch(slide);
    const bool left = transform().InverseTransformPoint(wheel->transform().position()).x < 0.0f;
    const engine::Vector3 outward = engine::Vector3::Normalize(
        engine::Vector3::ProjectOnPlane(transform().right() * (left ? -1.0f : 1.0f), hit.normal));
    // Sparks leave up and away from the car, about 35 degrees off the road normal, since 0.7 is
    // the tangent of that angle.
    const engine::Vector3 direction = engine::Vector3::Normalize(outward * 0.7f + hit.normal);
    engine::Vector3 trackOffset = engine::Vector3::zero;
    for (const WheelTrackOffset& offset : wheelTrackOffsets) {
        if (offset.collider.Get() == wheel) {
            trackOffset = offset.offset;
        }
    }
    // Just the part of the widening offset along the road normal is taken off the contact point.
    // On level ground the offset lies across the normal and almost nothing changes. A wheel
    // without an entry keeps a zero offset.
    const engine::Vector3 along = hit.normal * engine::Vector3::Dot(wheel->transform().TransformVector(trackOffset), hit.normal);
    PlaceSparks(effect, hit.point - along, direction, velocity);
}

void CarController::PlayContactSparkle(engine::Vector3 point) {
    for (const engine::Ref<engine::ParticleSystem>& ref : contactSparkles) {
        engine::ParticleSystem* sparkle = ref.Get();
        // A sparkle still playing is passed over so that it is not moved in mid-burst. If the
        // whole pool is busy, the request is dropped.
        if (sparkle == nullptr || sparkle->isPlaying()) {
            continue;
        }
        sparkle->transform().SetPosition(point);
        sparkle->Emit(1);
        sparkle->Play();
        if (engine::GameObject* source = contactSparkle.Get()) {
            CarEffectsReplay::RecordParticles(*source, *sparkle);
        }
        return;
    }
}

}  // namespace zephrin
