#include "race/events/EventsController.h"

#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/LevelRecords.h"
#include "engine/log/Log.h"
#include "engine/runtime/TestWorld.h"
#include "race/events/EventEndurance.h"
#include "race/events/EventOpponentRace.h"
#include "race/events/EventSinglePlayer.h"
#include "race/events/EventTandem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zephrin {
namespace {

class EventsControllerStart : public ::testing::Test {
protected:
    EventsControllerStart() {
        DataRouter::ResetForTests();
        EventsController::ResetForTests();
        host.StartTask(EventsController::Initialize(context, {}, {}, {}, {}));
        DataRouter::Subscribe(DataType::Event_StartRace,
                              ObserverCallback::FromFunction(this, [this] { ++starts; }, "Starts"));
    }
    ~EventsControllerStart() override {
        DataRouter::ResetForTests();
        EventsController::ResetForTests();
    }

    template <class Event, class Level>
    static std::shared_ptr<Event> Make(int32_t index) {
        auto event = std::make_shared<Event>();
        event->index = index;
        event->rank = 1;
        event->Data = std::make_shared<Level>();
        event->Data->FreeRideGM = std::make_shared<FreeRideGMData>();
        return event;
    }

    engine::TestWorld world;
    engine::GameObject& hostObject = engine::GameObject::Create("Host");
    engine::Component& host = hostObject.AddComponent<engine::CallRecorder>("Host", false);
    GameContext context;
    int starts = 0;
};

TEST_F(EventsControllerStart, EachKindSelectsItsLevelRaceTypeAndRoadThenStartsTheRace) {
    struct Case {
        std::shared_ptr<AEvent> event;
        RaceType type;
        std::function<const GameDataRecord*(const GameContext&)> selected;
        const FreeRideGMData* road;
        int32_t rankAfter;
    };
    const auto sp = Make<EventSinglePlayer, SinglePlayerData>(3);
    const auto endurance = Make<EventEndurance, EnduranceData>(4);
    const auto opponents = Make<EventOpponentRace, OpponentRaceData>(5);
    const auto tandem = Make<EventTandem, TandemData>(6);
    const Case cases[] = {
        {sp, RaceType::SinglePlayer, [](const GameContext& c) -> const GameDataRecord* { return c.SelectedSinglePlayerData.get(); },
         sp->Data->FreeRideGM.get(), 1},
        {endurance, RaceType::Endurance, [](const GameContext& c) -> const GameDataRecord* { return c.SelectedEnduranceData.get(); },
         endurance->Data->FreeRideGM.get(), 1},
        // The kinds without ranks leave the previous rank as it was.
        {opponents, RaceType::OpponentRace, [](const GameContext& c) -> const GameDataRecord* { return c.SelectedOpponentRaceData.get(); },
         opponents->Data->FreeRideGM.get(), -1},
        {tandem, RaceType::Tandem, [](const GameContext& c) -> const GameDataRecord* { return c.SelectedTandemData.get(); },
         tandem->Data->FreeRideGM.get(), -1},
    };
    int expectedStarts = 0;
    for (const Case& c : cases) {
        context.EventPreviousRankIndex = -1;
        EventsController::StartEvent(c.event);
        EXPECT_EQ(context.RaceType, c.type);
        EXPECT_NE(c.selected(context), nullptr);
        EXPECT_EQ(context.GlobalMapParams.freeRideLevel.get(), c.road);
        EXPECT_EQ(context.SelectedEventIndex, c.event->index);
        EXPECT_EQ(context.SelectedEvent, c.event);
        EXPECT_EQ(context.EventPreviousRankIndex, c.rankAfter);
        EXPECT_EQ(starts, ++expectedStarts);
    }
}

TEST_F(EventsControllerStart, AnEventOfNoKnownKindOrWithoutALevelSelectsNothing) {
    engine::LogCapture log;
    auto levelless = std::make_shared<EventEndurance>();
    for (const std::shared_ptr<AEvent>& event : {std::shared_ptr<AEvent>(), std::shared_ptr<AEvent>(levelless)}) {
        EventsController::StartEvent(event);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "EventsController.LevelClicked: неподдерживаемый тип мвента"));
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(context.SelectedEvent, nullptr);
    EXPECT_EQ(context.RaceType, RaceType::FreeRide);
}

}  // namespace
}  // namespace zephrin
