/*
 * Flies the menu camera into the global map, out of it and on to the race, checking time scale,
 * camera target, visibility and state messages at fixed frames. The fixture assembles a small map
 * by hand, with one point and a car, so positions can be worked out exactly. Blends sets the
 * flight lengths: the flight in uses the first two entries and the flight out the next two, while
 * the flight to the race takes its length from TransitionRaceDuration. With frames of 0.1 s, a 0.4
 * s blend is a ramp of four steps.
 */
#include "MenuTestSupport.h"

#include "engine/camerarig/VirtualCamera.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "flow/menu/StateMenuGlobalMapTransitionIn.h"
#include "flow/menu/StateMenuGlobalMapTransitionOut.h"
#include "flow/menu/StateMenuGlobalMapTransitionRace.h"
#include "race/globalmap/GlobalMapContainer.h"
#include "race/globalmap/GlobalMapPoint.h"
#include "race/scoring/TimeScaleControl.h"

#include <vector>

namespace zephrin {
namespace {

using testing::MenuFixture;

/// A map of one point "P1" at (10, 0, 20) with its camera pieces, and a menu car; frames of 0.1 s.
class MenuGlobalMap : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        world().SetFrameInterval(0.1);
        engine::GameObject& root = engine::GameObject::Create("GlobalMap");
        map = &root.AddComponent<GlobalMapContainer>();
        map->go = engine::Ref<engine::GameObject>(root);
        map->trans = engine::Ref<engine::Transform>(root.transform());
        engine::GameObject& pointObject = engine::GameObject::Create("P1", root.transform());
        pointObject.transform().SetLocalPosition(engine::Vector3(10, 0, 20));
        point = &pointObject.AddComponent<GlobalMapPoint>();
        map->points.emplace_back(*point);
        map->dicPoints["P1"] = engine::Ref<GlobalMapPoint>(*point);
        target = &engine::GameObject::Create("CameraTarget", root.transform()).transform();
        // Directly above P1, so the slide in front of the point shows in z alone: with
        // GMScrollCameraOffsetZ at -50 it goes from 20 to -30.
        target->SetLocalPosition(engine::Vector3(10, 100, 20));
        map->transCameraTarget = engine::Ref<engine::Transform>(*target);
        scroll = &engine::GameObject::Create("Scroll", root.transform()).AddComponent<engine::VirtualCamera>();
        scroll->priority = 1;
        map->camScroll = engine::Ref<engine::VirtualCamera>(*scroll);
        terrain = &engine::GameObject::Create("Terrain", root.transform());
        // Terrain, scroller and the map root start switched off, so finding them on later proves
        // that a state switched them on.
        terrain->SetActive(false);
        map->terrain = engine::Ref<engine::GameObject>(*terrain);
        scroller = &engine::GameObject::Create("Scroller").AddComponent<engine::CallRecorder>("Scroller", false);
        scroller->SetEnabled(false);
        map->targetScroller = engine::Ref<engine::Component>(*scroller);
        map->animInZOffset = engine::AnimationCurve::Linear(0, 0, 1, 1);
        map->animOutZOffset = engine::AnimationCurve::Linear(0, 0, 1, 1);
        root.SetActive(false);
        context.GlobalMapContainer = engine::Ref<GlobalMapContainer>(*map);
        context.MenuSettings->GMScrollCameraOffsetZ = -50.0f;
        context.MenuSettings->TransitionInTerrainShowDelay = 0.3f;
        context.MenuSettings->TransitionOutTerrainHideDelay = 0.3f;
        context.MenuSettings->TransitionRaceDuration = 0.5f;
        context.RaceSettings = std::make_shared<RaceSettings>();
        AddPlayer({{"CarA", "TemplateA"}});
        context.PlayerData->SetGlobalMapPointIdCurrent("P1");
        engine::GameObject& car = engine::GameObject::Create("MenuCar");
        car.AddComponent<engine::Rigidbody>().SetUseGravity(false);
        car.transform().SetPosition(engine::Vector3(100, 3, 200));
        context.PlayerCar = engine::Ref<CarController>(car.AddComponent<CarController>());
        // The engine time scale is shared by the whole process, and the map screen leaves it at 0,
        // so it is put back to 1 before each test.
        TimeScaleControl::SetEngineScale(1.0f);
    }

    /// Entries 0..3 of the blend list: linear blends of those lengths (0: a cut).
    void Blends(std::vector<float> seconds) {
        // A call replaces the list rather than adding to it. Blends({}) leaves no entries at all,
        // and the flights must still come to an end.
        context.MenuSettings->TransitionInOut.clear();
        for (float s : seconds) {
            CameraBlend blend;
            blend.style = s > 0.0f ? 6 : 0;  // linear, or a cut
            blend.time = s;
            context.MenuSettings->TransitionInOut.push_back(blend);
        }
    }

    /// The time scale of each frame until the map screen is up.
    std::vector<float> ScalesUntilMap(int limit = 100) {
        std::vector<float> scales;
        // The limit keeps a flight that never ends from hanging the test; the caller's state check
        // then fails. The scale is read after the frame, so index 0 belongs to the first frame.
        for (int i = 0; i < limit && !StateMenuGlobalMap::IsActive(); ++i) {
            world().Frame();
            scales.push_back(engine::Time::timeScale());
        }
        return scales;
    }

    GlobalMapContainer* map = nullptr;
    GlobalMapPoint* point = nullptr;
    engine::Transform* target = nullptr;
    engine::VirtualCamera* scroll = nullptr;
    engine::GameObject* terrain = nullptr;
    engine::CallRecorder* scroller = nullptr;
};

TEST_F(MenuGlobalMap, TheFlightInPutsThePointAtTheCarAndSlowsTheWorldAlongTheFirstBlend) {
    Blends({0.4f, 0.3f, 0.4f, 0.4f});
    StateMenuIdle::Activate();
    TakeMessages();
    Send(DataType::UI_Menu_GlobalMap);
    EXPECT_EQ(TakeMessages(), "StateMenuIdle_Deactivated StateMenuGlobalMap_TransitionIn_Activated");
    // The root is placed so that P1 meets the car: (100, 3, 200) - (10, 0, 20) = (90, 3, 180).
    // This is done on activation, before a frame has run.
    EXPECT_EQ(map->RootTransform().position(), engine::Vector3(90, 3, 180)) << "P1 lies under the car";
    EXPECT_EQ(ActiveStates(), "MapIn");

    const std::vector<float> scales = ScalesUntilMap();
    // Frame 1 shows the map and starts the 0.4 s blend down (1, 0.75, 0.5, 0.25); frame 5 freezes
    // the world, which stays at 0 for the 0.3 s of the second blend.
    ASSERT_GE(scales.size(), 7u);
    // Index 1 is 0.1 s into the 0.4 s blend: 1 - 0.1 / 0.4 = 0.75. The flight goes on while the
    // scale is 0, so it cannot be timed by scaled time, which would stand still and never reach
    // the map screen.
    EXPECT_FLOAT_EQ(scales[0], 1.0f);
    EXPECT_NEAR(scales[1], 0.75f, 1e-4f);
    EXPECT_NEAR(scales[3], 0.25f, 1e-4f);
    EXPECT_EQ(scales[4], 0.0f);
    EXPECT_EQ(scales.back(), 0.0f);
    EXPECT_TRUE(map->Root().activeSelf());
    EXPECT_EQ(scroll->priority, 30);
    EXPECT_TRUE(scroller->enabled()) << "dragging starts with the map screen";
    EXPECT_TRUE(terrain->activeSelf()) << "shown 0.3 s after the map";
    EXPECT_NEAR(target->localPosition().z, 20.0f - 50.0f, 1e-4f) << "the camera target slid in front of P1";
    EXPECT_EQ(TakeMessages(),
              "StateMenuGlobalMap_TransitionIn_Deactivated StateMenuGlobalMap_Activated StateMenuGlobalMap_Activated_2");
    EXPECT_EQ(ActiveStates(), "GlobalMap");
}

TEST_F(MenuGlobalMap, WithACutFirstTheWorldStopsInTheFirstFrameAndTheTargetSlidesAtOnce) {
    Blends({0.0f, 0.4f, 0.4f, 0.4f});
    StateMenuGlobalMapTransitionIn::Activate();
    // A first entry of 0 s is a cut, so there is no ramp: the freeze falls in this frame and the
    // 0.4 s slide of the second entry starts with it. One frame later the target must lie between
    // 20 and -30, at neither end.
    world().Frame();
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_LT(target->localPosition().z, 20.0f) << "the slide has begun";
    EXPECT_GT(target->localPosition().z, 20.0f - 50.0f);
    EXPECT_FALSE(StateMenuGlobalMap::IsActive());
    FramesUntil([] { return StateMenuGlobalMap::IsActive(); });
    EXPECT_NEAR(target->localPosition().z, -30.0f, 1e-4f);
}

TEST_F(MenuGlobalMap, TheMapRootNeverSinksBelowTheGround) {
    Blends({});
    // The car's position would put the root at (0 - 10, -12, 0 - 20). The x and z follow the car,
    // but y is held at 0.
    context.PlayerCar->transform().SetPosition(engine::Vector3(0, -12, 0));
    StateMenuGlobalMapTransitionIn::Activate();
    EXPECT_EQ(map->RootTransform().position(), engine::Vector3(-10, 0, -20));
}

TEST_F(MenuGlobalMap, EachWayOutFliesOutAndThenOpensTheScreenAskedFor) {
    struct Row {
        DataType button;
        const char* opens;
    };
    const std::vector<Row> rows{{DataType::UI_GlobalMap_Bottom_Panel_Back, "Idle"},
                                {DataType::UI_Menu_GlobalMap, "Idle"},
                                {DataType::UI_Menu_CarShop, "CarShop"},
                                {DataType::UI_Menu_Settings, "Settings"},
                                {DataType::UI_Menu_Tuning, "TuningEngine"},
                                {DataType::UI_Menu_Customization, "Customization"}};
    // The flight in gets the two cuts, so the map is up quickly; the flight out takes the 0.2 s
    // and 0.4 s entries.
    Blends({0.0f, 0.0f, 0.2f, 0.4f});
    for (const Row& row : rows) {
        FreshMenu();
        StateMenuGlobalMapTransitionIn::Activate();
        FramesUntil([] { return StateMenuGlobalMap::IsActive(); });
        ASSERT_EQ(engine::Time::timeScale(), 0.0f);
        TakeMessages();
        Send(row.button);
        EXPECT_EQ(TakeMessages(), "StateMenuGlobalMap_Deactivated StateMenuGlobalMap_TransitionOut_Activated")
            << row.opens;
        EXPECT_EQ(scroll->priority, 1) << "the scroll camera lets go at once";
        std::vector<float> scales;
        // The bound of 50 frames ends the loop if the flight out never does; the checks after it
        // then fail.
        while (StateMenuGlobalMapTransitionOut::IsActive() && scales.size() < 50) {
            world().Frame();
            scales.push_back(engine::Time::timeScale());
        }
        // 0.2 s of the first blend frozen, then the world speeds up along the 0.4 s blend.
        ASSERT_GE(scales.size(), 5u) << row.opens;
        EXPECT_EQ(scales[0], 0.0f);
        // Index 3 is the fourth frame: two frames pass for the frozen 0.2 s, the third starts the
        // ramp at 0 and the fourth is 0.1 / 0.4 = 0.25 along it.
        EXPECT_NEAR(scales[3], 0.25f, 1e-4f) << row.opens;
        EXPECT_EQ(scales.back(), 1.0f);
        EXPECT_FALSE(map->Root().activeSelf());
        EXPECT_FALSE(scroller->enabled());
        EXPECT_EQ(ActiveStates(), row.opens);
    }
}

TEST_F(MenuGlobalMap, StartWaitsForAChosenTravelRaceAndTheTireCheck) {
    Blends({});
    StateMenuGlobalMap::Activate();
    TakeMessages();
    Send(DataType::UI_GlobalMap_Bottom_Panel_Start_Race);
    EXPECT_EQ(TakeMessages(), "") << "no travel race chosen: not even a deactivation";
    EXPECT_EQ(ActiveStates(), "GlobalMap");

    context.GlobalMapParams.globalRaceSelected = true;
    // The race is chosen but no tire is available, so Start leads to the tire screen. A change of
    // installed tires brings back the map, not the race: Start has to be pressed again.
    TiresManager::SetTireAvailableForTests(false);
    Send(DataType::UI_GlobalMap_Bottom_Panel_Start_Race);
    EXPECT_EQ(TakeMessages(), "StateMenuGlobalMap_Deactivated StateMenuTire_Activated");
    EXPECT_TRUE(StateMenuTire::ReturnWhenTireReady());
    Send(DataType::Tires_InstalledChanged);
    EXPECT_EQ(TakeMessages(), "StateMenuTire_Deactivated StateMenuGlobalMap_Activated StateMenuGlobalMap_Activated_2");

    TiresManager::SetTireAvailableForTests(true);
    context.CurrentPoint = engine::Ref<GlobalMapPoint>(*point);
    // Activating StateMenuGlobalMap directly skipped the flight in, which shows the root and stops
    // time, so both are set by hand before the flight to the race.
    map->Root().SetActive(true);
    TimeScaleControl::SetEngineScale(0.0f);
    Send(DataType::UI_GlobalMap_Bottom_Panel_Start_Race);
    EXPECT_EQ(TakeMessages(), "StateMenuGlobalMap_Deactivated StateMenuGlobalMap_TransitionRace_Activated");
    // After 0.3 s of 0.5 s the flight is 0.6 along. y goes from 100 to 50, so 100 - 0.6 * 50 = 70;
    // z goes from 20 to -5, so 20 - 0.6 * 25 = 5.
    world().Frame(3);
    // Three 0.1 s frames of the 0.5 s flight towards 50 m over P1, 25 m in front of it.
    EXPECT_NEAR(target->localPosition().y, 70.0f, 1e-3f);
    EXPECT_NEAR(target->localPosition().z, 5.0f, 1e-3f);
    FramesUntil([] { return !StateMenuGlobalMapTransitionRace::IsActive(); });
    EXPECT_EQ(target->localPosition(), engine::Vector3(10, 100, 20)) << "put back once the map is hidden";
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(map->Root().activeSelf());
    EXPECT_EQ(TakeMessages(), "StateMenuGlobalMap_TransitionRace_Deactivated StateMenuExiting_Activated");
}

TEST_F(MenuGlobalMap, TheTireScreenOpensOverTheFrozenMapAndATimedOutDeliveryIsOnlyRelayed) {
    Blends({});
    StateMenuGlobalMapTransitionIn::Activate();
    FramesUntil([] { return StateMenuGlobalMap::IsActive(); });
    TakeMessages();
    // The timeout is passed on as one message and the map screen stays up: no deactivation comes
    // with it.
    Send(DataType::GlobalMap_DeliveryEvent_Active_Timeout);
    EXPECT_EQ(TakeMessages(), "StateMenuGlobalMap_DeliveryEventTimeout");
    EXPECT_EQ(ActiveStates(), "GlobalMap");
    Send(DataType::UI_Menu_Tire);
    EXPECT_EQ(TakeMessages(), "StateMenuGlobalMap_Deactivated StateMenuTire_Activated");
    // Frames are run so that a tire screen that restarts time or hides the map would be noticed.
    world().Frame(5);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(map->Root().activeSelf());
}

}  // namespace
}  // namespace zephrin
