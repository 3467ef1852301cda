/*
 * Gives the map container, travel and delivery classes minimal bodies: start-up logs a notice,
 * waits one frame and returns. The one piece of working data is the container pointer, kept so
 * that it can be handed out again.
 */
#include "race/globalmap/GlobalMapContainer.h"
#include "race/globalmap/GlobalMapController.h"
#include "race/globalmap/GlobalMapDeliveryController.h"
#include "race/scoring/StandInLog.h"

namespace zephrin {

namespace {

struct Fields {
    // Borrowed from the caller of Initialize; null before that and after the controller's
    // ResetForTests.
    GlobalMapContainer* container = nullptr;
    // One flag per class, passed to LogStandIn and cleared by that class's own ResetForTests, so
    // resetting one leaves the other two as they were.
    bool containerLogged = false;
    bool controllerLogged = false;
    bool deliveryLogged = false;
};

Fields fields;

}  // namespace

void GlobalMapContainer::Awake() {
    LogStandIn(fields.containerLogged, "GlobalMapContainer", "the map's scene objects are not built yet");
}

void GlobalMapContainer::ResetForTests() {
    fields.containerLogged = false;
}

engine::Task GlobalMapController::Initialize(GlobalMapContainer& container, GameContext&) {
    fields.container = &container;
    LogStandIn(fields.controllerLogged, "GlobalMapController",
               "travel and road races on the map are not built yet");
    co_await engine::NextFrame{};
}

// These camera calls are accepted and change nothing.
void GlobalMapController::MoveCameraTarget(const engine::Vector3&, bool) {}
void GlobalMapController::FrameDeliveryPoints(const engine::Vector3&, const engine::Vector3&) {}
void GlobalMapController::ReleaseDeliveryFraming() {}
GlobalMapContainer* GlobalMapController::Container() {
    return fields.container;
}

void GlobalMapController::ResetForTests() {
    fields.container = nullptr;
    fields.controllerLogged = false;
}

engine::Task GlobalMapDeliveryController::Initialize(GlobalMapContainer&, GameContext&) {
    LogStandIn(fields.deliveryLogged, "GlobalMapDeliveryController", "delivery offers are not built yet");
    co_await engine::NextFrame{};
}

void GlobalMapDeliveryController::ResetForTests() {
    fields.deliveryLogged = false;
}

}  // namespace zephrin
