/*
 * Drives the map's event and delivery markers: their look, their place and the messages sent when
 * they are pressed. Selecting either kind swaps its material and scale, and a press publishes an
 * id through DataRouter for listeners to act on. The delivery marker also runs two tasks, a
 * countdown that lives from OnEnable to OnDisable and a short blink, each held by a handle so that
 * it can be stopped. Both kinds are hidden when set up, so they must be activated before they are
 * seen.
 */
#include "race/globalmap/GlobalMapMarkers.h"

#include "core/messages/DataRouter.h"
#include "data/gamedata/GlobalMapRecords.h"

#include <cstdio>

namespace zephrin {

// ---- Event marker ---------------------------------------------------------------------------------

void GlobalMapEvent::SetData(std::shared_ptr<GlobalMapEventGroupData> record) {
    data = std::move(record);
    // A marker without a record takes the id 0, here and in OnPointerDown.
    gameObject().SetName("GlobalMapEvent_" + std::to_string(data ? data->Id : 0));
    gameObject().SetActive(false);
}

void GlobalMapEvent::SetSelected(bool on) {
    selected_ = on;
    if (meshRenderer) {
        meshRenderer->SetSharedMaterial(on ? matSelected : matIdle);
    }
    const float scale = on ? selectedScale : 1.0f;
    transform().SetLocalScale(engine::Vector3(scale, scale, scale));
}

void GlobalMapEvent::SetPosition(engine::Vector3 world) {
    transform().SetPosition(world + positionShift);
}

void GlobalMapEvent::SetHighlight(bool on) {
    highlight_ = on;
    if (goHighlight) {
        goHighlight->SetActive(on);
    }
}

void GlobalMapEvent::OnPointerDown() {
    DataRouter::Publish(DataType::GlobalMap_EventPointerDown, data ? data->Id : 0);
}

// ---- Delivery marker ------------------------------------------------------------------------------

void GlobalMapDeliveryEventMono::Setup(int32_t id) {
    offerId_ = id;
    gameObject().SetName("GlobalMapDeliveryEvent_" + std::to_string(id));
    gameObject().SetActive(false);
}

void GlobalMapDeliveryEventMono::SetData(std::shared_ptr<GlobalMapDeliveryEventData> record) {
    data_ = std::move(record);
    Show(false);
}

const GlobalMapDeliveryEventMono::Materials* GlobalMapDeliveryEventMono::Entry() const {
    // A missing record or an index outside the materials list, negative ones included, gives
    // nullptr; Show then leaves the material as it is.
    if (!data_ || data_->MaterialIndex < 0 || static_cast<std::size_t>(data_->MaterialIndex) >= materials.size()) {
        return nullptr;
    }
    return &materials[static_cast<std::size_t>(data_->MaterialIndex)];
}

void GlobalMapDeliveryEventMono::Show(bool selectedLook) {
    if (const Materials* entry = Entry(); entry != nullptr && meshRenderer) {
        meshRenderer->SetSharedMaterial(selectedLook ? entry->matSelected : entry->matIdle);
    }
}

void GlobalMapDeliveryEventMono::SetSelected(bool on) {
    // A blink still waiting is stopped first, so its delayed restore cannot run over the look set
    // below.
    if (blink_.IsRunning()) {
        StopTask(blink_);
    }
    selected_ = on;
    Show(on);
    const float scale = on ? selectedScale : 1.0f;
    transform().SetLocalScale(engine::Vector3(scale, scale, scale));
}

void GlobalMapDeliveryEventMono::Blink() {
    // An unselected marker already wears the idle look, so there would be nothing to flash.
    if (!selected_ || !isActiveAndEnabled()) {
        return;
    }
    Show(false);
    transform().SetLocalScale(engine::Vector3::one);
    blink_ = StartTask(BlinkRoutine());
}

engine::Task GlobalMapDeliveryEventMono::BlinkRoutine() {
    co_await engine::WaitForSecondsRealtime{0.2f};
    // Checked again after the wait, so that a marker deselected in the meantime does not get the
    // selected look back.
    if (selected_) {
        Show(true);
        transform().SetLocalScale(engine::Vector3(selectedScale, selectedScale, selectedScale));
    }
}

void GlobalMapDeliveryEventMono::SetPosition(engine::Vector3 world) {
    transform().SetPosition(world + positionShift);
}

void GlobalMapDeliveryEventMono::ShowTime(int32_t seconds) {
    // Hours are not wrapped into days: 90061 seconds gives "25:01:01".
    const int32_t hours = seconds / 3600;
    const int32_t minutes = (seconds / 60) % 60;
    char text[32];
    std::snprintf(text, sizeof(text), "%02d:%02d:%02d", hours, minutes, seconds % 60);
    timerText_ = text;
    // The message carries the text but no offer id, so only the selected marker may send it;
    // otherwise listeners would get the times of several offers mixed.
    if (selected_) {
        DataRouter::Publish(DataType::GlobalMap_DeliveryEventSelectedTimeUpdate, timerText_);
    }
}

void GlobalMapDeliveryEventMono::OnPointerDown() {
    DataRouter::Publish(DataType::GlobalMap_DeliveryEventPointerDown, offerId_);
    DataRouter::Publish(DataType::UI_ButtonClicked, int32_t{1});
}

void GlobalMapDeliveryEventMono::OnEnable() {
    // Two loops at once would both take from CountdownSeconds and run it down at double speed.
    if (countdown_.IsRunning()) {
        StopTask(countdown_);
    }
    countdown_ = StartTask(CountdownRoutine());
}

void GlobalMapDeliveryEventMono::OnDisable() {
    // Stopping keeps CountdownSeconds, so the countdown goes on from the same value at the next
    // OnEnable; time spent disabled is not taken off here.
    if (countdown_.IsRunning()) {
        StopTask(countdown_);
    }
}

engine::Task GlobalMapDeliveryEventMono::CountdownRoutine() {
    // Zero is still shown: a start of 2 shows 2, 1 and 0, then the value drops to -1 and the loop
    // ends. The field is read afresh each turn, so a 10 set during the wait is next shown as 9.
    while (CountdownSeconds >= 0) {
        ShowTime(CountdownSeconds);
        co_await engine::WaitForSecondsRealtime{1.0f};
        CountdownSeconds -= 1;
    }
}

}  // namespace zephrin
