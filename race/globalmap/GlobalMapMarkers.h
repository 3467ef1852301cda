#pragma once

#include "engine/math/Vector3.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/tasks/Task.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zephrin {

class GlobalMapDeliveryEventData;
class GlobalMapEventGroupData;

/// A timed event's marker on the map.
class GlobalMapEvent : public engine::Component {
public:
    GlobalMapEvent() = default;
    GlobalMapEvent(const GlobalMapEvent& original) = default;

    engine::Ref<engine::Renderer> meshRenderer;
    std::shared_ptr<engine::Material> matIdle;
    std::shared_ptr<engine::Material> matSelected;
    engine::Ref<engine::GameObject> goHighlight;
    float selectedScale = 1.0f;
    engine::Vector3 positionShift{};
    std::shared_ptr<GlobalMapEventGroupData> data;

    /// Names the object "GlobalMapEvent_{Id}" and hides it.
    void SetData(std::shared_ptr<GlobalMapEventGroupData> record);
    void SetSelected(bool on);
    bool IsSelected() const { return selected_; }
    void SetPosition(engine::Vector3 world);
    void SetHighlight(bool on);
    bool IsHighlighted() const { return highlight_; }
    /// Publishes `GlobalMap_EventPointerDown` with the group id.
    void OnPointerDown();

private:
    bool selected_ = false;
    bool highlight_ = false;
};

/// A delivery offer's marker with its countdown.
class GlobalMapDeliveryEventMono : public engine::Component {
public:
    struct Materials {
        std::shared_ptr<engine::Material> matIdle;
        std::shared_ptr<engine::Material> matSelected;
    };

    GlobalMapDeliveryEventMono() = default;
    GlobalMapDeliveryEventMono(const GlobalMapDeliveryEventMono& original) = default;

    engine::Ref<engine::Renderer> meshRenderer;
    std::vector<Materials> materials;
    engine::Ref<engine::GameObject> goHighlight;
    float selectedScale = 1.0f;
    engine::Vector3 positionShift{};
    int32_t CountdownSeconds = 0;

    /// Names the object "GlobalMapDeliveryEvent_{id}" and hides it.
    void Setup(int32_t id);
    void SetData(std::shared_ptr<GlobalMapDeliveryEventData> record);
    const std::shared_ptr<GlobalMapDeliveryEventData>& Data() const { return data_; }
    void SetSelected(bool on);
    bool IsSelected() const { return selected_; }
    /// Flashes the idle look for 0.2 s of real time when selected.
    void Blink();
    void SetPosition(engine::Vector3 world);
    /// The countdown text, "HH:MM:SS".
    const std::string& TimerText() const { return timerText_; }
    void ShowTime(int32_t seconds);
    /// Publishes `GlobalMap_DeliveryEventPointerDown` with the offer id, then the click sound.
    void OnPointerDown();
    int32_t OfferId() const { return offerId_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    const Materials* Entry() const;
    void Show(bool selectedLook);
    engine::Task CountdownRoutine();
    engine::Task BlinkRoutine();

    std::shared_ptr<GlobalMapDeliveryEventData> data_;
    int32_t offerId_ = 0;
    bool selected_ = false;
    std::string timerText_;
    engine::TaskHandle countdown_;
    engine::TaskHandle blink_;
};

}  // namespace zephrin
