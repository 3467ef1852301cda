/*
 * Tests the deliveries on the map from offer to reward: offers are placed in slots, run out and
 * are replaced, one is accepted, and the delivery then ends by arrival or by timeout. Messages and
 * direct controller calls drive the steps, and the results are read from the controller, the
 * points, the context and the saved "GMDE" keys. Saved times are readings of the uptime clock, so
 * a closed game keeps using up time while a device restart makes a time run afresh. Settings and
 * saved values have to be in place before StartAll or Restart, because placing and restoring
 * happen there.
 */
#include "GlobalMapFixture.h"

#include "engine/log/Log.h"
#include "engine/random/RandomGenerator.h"
#include "race/globalmap/GlobalMapDeliveryEvent.h"
#include "race/globalmap/GlobalMapMarkers.h"
#include "race/globalmap/GlobalMapTimes.h"

#include <algorithm>
#include <functional>

namespace zephrin {
namespace {

/// The ring map with two offer slots one or two roads from the player and one kind of delivery:
/// ten minutes on offer, five minutes to deliver, to a neighbour of the start.
class GlobalMapDeliveryControllerTest : public GlobalMapFixture {
protected:
    GlobalMapDeliveryControllerTest() {
        menu->DeliveryEventsCount = 2;
        // On a ring of five points every other point is one or two roads away, so this range
        // leaves out only the player's own point.
        menu->DeliveryRoadsRange = engine::Vector2Int(1, 2);
        delivery->Key = "Parcel";
        delivery->Name = "parcel";
        delivery->DurationMin = 10;
        delivery->DeliveryDurationMin = 5;
        delivery->RoadsRange = engine::Vector2(1, 1);
        // The fractions are there on purpose: the payout cuts them off, giving 3000 and 2, where
        // rounding would give 3001 and 3.
        delivery->Reward = engine::Vector2(3000.7f, 2.9f);
        AddRecord();
        // The material is created but not given to the container. Tests that draw a route assign
        // it themselves, so the case without one can be tested too.
        route = std::make_shared<engine::Material>();
    }

    // BuildScene makes a new container, so the record has to be added again after each rebuild and
    // before StartAll, or saved offers could not find their key.
    void AddRecord() { container->deliveryEventsData[delivery->Key] = delivery; }
    void Rebuild() {
        Restart();
    }
    void Restart() {
        // Statics are reset before the old scene is destroyed, and the new scene is complete
        // before the start. The saved store and the clock are left alone, which is what makes this
        // a restart and not a fresh game.
        ResetStatics();
        engine::DestroyImmediate(container->gameObject());
        BuildScene();
        AddRecord();
        StartAll();
    }
    static GlobalMapDeliveryEvent& Offer(int id) {
        // The reference belongs to the controller's current offers, so tests ask for it again
        // after a Restart. The id has to be an existing slot, since nothing here checks it.
        return *GlobalMapDeliveryController::Offers()[static_cast<std::size_t>(id)];
    }
    /// Road distance on the ring.
    static int Around(int a, int b) {
        // Adding kPoints keeps the left side of % positive for indices 0 to 4. Around(0, 4) gives
        // (0 - 4 + 5) % 5 = 1 and the shorter of 1 and 4, so 1; Around(4, 0) gives 4 and again the
        // shorter way, 1.
        const int d = (a - b + kPoints) % kPoints;
        return std::min(d, kPoints - d);
    }
    /// Accepts offer 0 with the map open.
    void AcceptFirstOffer() {
        // Needs StartAll first, since the offer is selected by its slot and the button then
        // accepts the selected one. The map is left open, so a test that needs it closed calls
        // HideMap.
        ShowMap();
        GlobalMapDeliveryController::EventPointerDown(0);
        DataRouter::Publish(DataType::UI_GlobalMap_Bottom_Panel_GetDeliveryEvent, int32_t{0});
    }
    void StoreOffer(int id, int32_t start, int32_t destination, const std::string& config) {
        const std::string prefix = "GMDE" + std::to_string(id);
        // Writes the keys an offer is restored from, with state 1, where a stopped offer is saved
        // as 0. The 600 seconds are the record's ten minutes, and 5000 is the clock's reading
        // before a test moves it, so the offer has its full time left.
        CryptoPlayerPrefs::SetInt(prefix + "_State", 1);
        CryptoPlayerPrefs::SetInt(prefix + "_PointIndex", start);
        CryptoPlayerPrefs::SetInt(prefix + "_DestIndex", destination);
        CryptoPlayerPrefs::SetString(prefix + "_Config", config);
        CryptoPlayerPrefs::SetInt(prefix + "_DurationSecs", 600);
        CryptoPlayerPrefs::SetString(prefix + "_StartTime", GlobalMapTimes::Encode(5000));
    }

    std::shared_ptr<GlobalMapDeliveryEventData> delivery = std::make_shared<GlobalMapDeliveryEventData>();
    std::shared_ptr<engine::Material> route;
};

TEST_F(GlobalMapDeliveryControllerTest, OffersStandApartPreferringDistancesNoOtherOfferUsesAndNeverOnTheExcludedPoint) {
    for (int32_t seed = 1; seed <= 25; ++seed) {
        SCOPED_TRACE(seed);
        CryptoPlayerPrefs::DeleteAll();
        ResetStatics();
        // The seed is set after the statics are reset and before StartAll, which draws the
        // positions. Each pass also starts from an empty store, so no offer from the last seed is
        // restored.
        GlobalMapDeliveryController::Random().InitState(seed);
        engine::DestroyImmediate(container->gameObject());
        BuildScene();
        AddRecord();
        StartAll();

        const GlobalMapDeliveryEvent& first = Offer(0);
        const GlobalMapDeliveryEvent& second = Offer(1);
        ASSERT_EQ(first.GetState(), GlobalMapDeliveryEvent::State::Running);
        ASSERT_EQ(second.GetState(), GlobalMapDeliveryEvent::State::Running);
        for (const GlobalMapDeliveryEvent* offer : {&first, &second}) {
            EXPECT_NE(Point(offer->StartIndex()).Id(), "Point2");
            EXPECT_EQ(Around(offer->StartIndex(), offer->DestinationIndex()), 1);
            EXPECT_GE(Around(offer->StartIndex(), 0), 1);
            EXPECT_TRUE(Point(offer->StartIndex()).IsBusy);
            EXPECT_TRUE(Point(offer->DestinationIndex()).IsBusy);
            EXPECT_EQ(offer->Data(), delivery);
        }
        const std::vector<int> firstPoints{first.StartIndex(), first.DestinationIndex()};
        // Two offers share no point at all, neither as start nor as destination, so together they
        // take four of the five points.
        EXPECT_EQ(std::ranges::count(firstPoints, second.StartIndex()), 0);
        EXPECT_EQ(std::ranges::count(firstPoints, second.DestinationIndex()), 0);
        const int d1 = Around(first.StartIndex(), 0);
        // Equal distances are allowed only when the other distance had no start left. With
        // distances 1 and 2, 3 - d1 gives the other one. If the first offer goes from Point4 to
        // Point3, it takes the only start two roads out, as Point2 is excluded, and the second has
        // to start at Point1, one road out like the first.
        if (Around(second.StartIndex(), 0) == d1) {
            // the other distance had no free start once the first offer stood
            for (int i = 0; i < kPoints; ++i) {
                if (Around(i, 0) == 3 - d1 && Point(i).Id() != "Point2") {
                    EXPECT_NE(std::ranges::count(firstPoints, i), 0) << i;
                }
            }
        }
        EXPECT_EQ(CryptoPlayerPrefs::GetInt("GMDE1_PointIndex"), second.StartIndex());
        EXPECT_EQ(CryptoPlayerPrefs::GetInt("GMDE1_DestIndex"), second.DestinationIndex());
        EXPECT_EQ(CryptoPlayerPrefs::GetString("GMDE0_Config"), "Parcel");
        EXPECT_EQ(CryptoPlayerPrefs::GetInt("GMDE0_DurationSecs"), 600);
        EXPECT_EQ(GlobalMapTimes::Decode(CryptoPlayerPrefs::GetString("GMDE0_StartTime")), 5000);
    }
}

TEST_F(GlobalMapDeliveryControllerTest, StoredOffersThatCannotStandAreStoppedAndPlacedAgain) {
    struct Case {
        int32_t start, destination;
        const char* config;
        const char* error;
    };
    // Valid indices are 0 to 4, so 5 is the first one past the end, and negative ones are reported
    // with the same message. The last case has good indices and a known key; it is moved without
    // an error being expected, only because an offer may not start on Point2.
    const Case cases[] = {
        {7, 1, "Parcel", "GlobalMapDeliveryEvent.GlobalMapDeliveryEvent: pointIndex >= pointsLength."},
        {-1, 1, "Parcel", "GlobalMapDeliveryEvent.GlobalMapDeliveryEvent: pointIndex >= pointsLength."},
        {1, 5, "Parcel", "GlobalMapDeliveryEvent.GlobalMapDeliveryEvent: destinationIndex >= pointsLength."},
        {1, -3, "Parcel", "GlobalMapDeliveryEvent.GlobalMapDeliveryEvent: destinationIndex >= pointsLength."},
        {1, 2, "Gone", "GlobalMapDeliveryEvent.GlobalMapDeliveryEvent: dataKey not found."},
        {2, 3, "Parcel", nullptr},  // the excluded point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "," + std::to_string(c.destination) + " " + c.config);
        CryptoPlayerPrefs::DeleteAll();
        StoreOffer(0, c.start, c.destination, c.config);
        // The capture has to exist before Restart, because the errors are logged while the saved
        // offers are being restored.
        engine::LogCapture log;
        Restart();
        if (c.error != nullptr) {
            EXPECT_TRUE(log.Has(engine::LogLevel::Error, c.error));
        }
        const GlobalMapDeliveryEvent& offer = Offer(0);
        EXPECT_EQ(offer.GetState(), GlobalMapDeliveryEvent::State::Running);
        EXPECT_NE(offer.StartIndex(), 2);
        // The new position must replace the bad one in the store, or the next start would meet the
        // same bad offer again.
        EXPECT_EQ(CryptoPlayerPrefs::GetInt("GMDE0_PointIndex"), offer.StartIndex());
    }
}

TEST_F(GlobalMapDeliveryControllerTest, AnOfferWithBadIndicesStillStoresItsStoppedStateWhenNoneCanBePlaced) {
    // No two points on the ring are more than two roads apart, so a distance of 9 can't be met by
    // any pair.
    delivery->RoadsRange = engine::Vector2(9, 9);  // no destination anywhere
    StoreOffer(0, 12, -4, "Parcel");
    engine::LogCapture log;
    Restart();
    EXPECT_EQ(Offer(0).GetState(), GlobalMapDeliveryEvent::State::Stop);
    // The default of 9 tells a missing key from a saved 0 or -1, so these checks prove that the
    // stopped state was really written.
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("GMDE0_State", 9), 0);
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("GMDE0_PointIndex", 9), -1);
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("GMDE0_DestIndex", 9), -1);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "GlobalMapDeliveryEvent.GenerateAndSaveMapPosition: нет свободной пары точек."));
    for (int i = 0; i < kPoints; ++i) {
        EXPECT_FALSE(Point(i).IsBusy);
    }
}

TEST_F(GlobalMapDeliveryControllerTest, AStoredOfferRunsOutItsLifetimeAcrossARestartAndIsReplacedAtOnce) {
    StartAll();
    const int32_t start = Offer(0).StartIndex();
    // The offer lasts 600 seconds, so 400 spent before the restart leave 200. It keeps its place,
    // and its marker is built again in the new scene.
    clock->Advance(400);
    Restart();
    EXPECT_EQ(Offer(0).StartIndex(), start);
    ASSERT_NE(Offer(0).Marker(), nullptr);
    EXPECT_EQ(Offer(0).ReadRemaining().seconds, 200);

    int ended = 0;
    DataRouter::Subscribe(DataType::GlobalMap_DeliveryEvent_TimeEnded,
                          ObserverCallback::FromFunction(this, [&] { ++ended; }, "ended"));
    // After 199 of the 200 seconds nothing may have ended. Two more pass the limit, and the
    // replacement shows a full 600 seconds again.
    Pass(199);
    EXPECT_EQ(ended, 0);
    Pass(2);
    EXPECT_EQ(ended, 2);  // both slots were placed in the same frame
    EXPECT_EQ(Offer(0).GetState(), GlobalMapDeliveryEvent::State::Running);
    EXPECT_EQ(Offer(0).ReadRemaining().seconds, 600);
}

TEST_F(GlobalMapDeliveryControllerTest, AfterADeviceRestartARunningOfferStartsItsFullLifetimeAgain) {
    StartAll();
    clock->Advance(300);
    // The clock now reads 20, which is before the saved start of 5000, so the time already used
    // can't be worked out. The offer starts over from 20 with all 600 seconds.
    clock->SimulateReboot(20);
    Restart();
    EXPECT_EQ(Offer(0).ReadRemaining().seconds, 600);
    EXPECT_EQ(GlobalMapTimes::Decode(CryptoPlayerPrefs::GetString("GMDE0_StartTime")), 20);
}

TEST_F(GlobalMapDeliveryControllerTest, OpeningTheMapOnAnOffersStartSelectsItThroughTheSecondActivation) {
    // A single slot with distance 0 can start only on Point0, so the test knows where the offer
    // is. The settings take effect because this fixture has not been started yet.
    menu->DeliveryEventsCount = 1;
    menu->DeliveryRoadsRange = engine::Vector2Int(0, 0);  // the offer starts where the player stands
    StartAll();
    ASSERT_EQ(Offer(0).StartIndex(), 0);
    std::pair<std::shared_ptr<GlobalMapDeliveryEventData>, bool> selected;
    DataRouter::Subscribe(DataType::GlobalMap_DeliveryEventSelected, ObserverCallback::FromFunction(this, [&] {
        selected = DataRouter::GetData<std::pair<std::shared_ptr<GlobalMapDeliveryEventData>, bool>>(
            DataType::GlobalMap_DeliveryEventSelected);
    }, "selected"));

    ShowMap();
    EXPECT_EQ(GlobalMapDeliveryController::SelectedOffer(), &Offer(0));
    EXPECT_EQ(selected.first, delivery);
    EXPECT_TRUE(selected.second);
    EXPECT_TRUE(Offer(0).Marker()->IsSelected());
    EXPECT_TRUE(Point(Offer(0).DestinationIndex()).IsDeliveryTarget());
    EXPECT_EQ(GlobalMapController::FrameOwner(), CameraFrameOwner::DeliveryEvent);

    HideMap();
    EXPECT_EQ(GlobalMapDeliveryController::SelectedOffer(), nullptr);
    EXPECT_FALSE(Point(Offer(0).DestinationIndex()).IsDeliveryTarget());
    EXPECT_EQ(GlobalMapController::FrameOwner(), CameraFrameOwner::None);
}

TEST_F(GlobalMapDeliveryControllerTest, ASelectedOfferThatRunsOutClearsTheSelection) {
    StartAll();
    ShowMap();
    GlobalMapDeliveryController::EventPointerDown(1);
    ASSERT_EQ(GlobalMapDeliveryController::SelectedOffer(), &Offer(1));
    engine::LogCapture log;
    // Slots are 0 and 1, so 2 is the first bad index. It has to be reported as an error.
    GlobalMapDeliveryController::EventPointerDown(2);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "GlobalMapDeliveryController.EventPointerDown: неверный idx 2"));
    // One second past the offer's 600. The selection has to go with the old offer and not pass on
    // to the one that takes its slot.
    Pass(601);
    EXPECT_EQ(GlobalMapDeliveryController::SelectedOffer(), nullptr);
}

TEST_F(GlobalMapDeliveryControllerTest, RouteSearchFollowsTheFewestRoads) {
    StartAll();
    auto names = [](const std::vector<GlobalMapLineRenderer*>& lines) {
        std::vector<std::string> out;
        for (const GlobalMapLineRenderer* line : lines) {
            out.push_back(line->gameObject().name());
        }
        return out;
    };
    using Names = std::vector<std::string>;
    // Point2 is two roads away through Point1 and three the other way round. The route to Point3
    // runs over Road40 and Road34 against their direction, so the search uses roads both ways. The
    // same point or an unknown end gives an empty route.
    EXPECT_EQ(names(GlobalMapDeliveryController::FindRoute("Point0", "Point2")), (Names{"Road01", "Road12"}));
    EXPECT_EQ(names(GlobalMapDeliveryController::FindRoute("Point0", "Point3")), (Names{"Road40", "Road34"}));
    EXPECT_EQ(names(GlobalMapDeliveryController::FindRoute("Point3", "Point3")), Names{});
    EXPECT_EQ(names(GlobalMapDeliveryController::FindRoute("Point0", "Nowhere")), Names{});

    engine::LogCapture log;
    // Without a route material nothing is drawn and a warning is logged, even though the route
    // itself exists.
    GlobalMapDeliveryController::ShowRoute("Point0", "Point2", 0.5f);
    EXPECT_TRUE(GlobalMapDeliveryController::RouteLines().empty());
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "GlobalMapDeliveryController.ShowRoute: deliveryRouteMaterial не назначен."));

    container->deliveryRouteMaterial = route;
    GlobalMapDeliveryController::ShowRoute("Point0", "Nowhere", 1.0f);
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "GlobalMapDeliveryController.ShowRoute: маршрут Point0 -> Nowhere не найден."));

    // The road is hidden first to show that a route makes it visible and that ClearRoute puts it
    // back to hidden, not just back to its normal look.
    Road("Road12").gameObject().SetActive(false);
    GlobalMapDeliveryController::ShowRoute("Point0", "Point2", 0.5f);
    ASSERT_EQ(GlobalMapDeliveryController::RouteLines().size(), 2u);
    EXPECT_TRUE(Road("Road12").IsRoute());
    EXPECT_EQ(Road("Road12").ShownMaterial(), route);
    EXPECT_FLOAT_EQ(Road("Road12").RouteAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(Road("Road12").WidthMultiplier(), 1.8f);
    EXPECT_TRUE(Road("Road12").gameObject().activeSelf());
    GlobalMapDeliveryController::ClearRoute();
    EXPECT_FALSE(Road("Road12").IsRoute());
    EXPECT_FALSE(Road("Road12").gameObject().activeSelf());
}

TEST_F(GlobalMapDeliveryControllerTest, AcceptingWithdrawsTheOffersAndTheDeliverySurvivesARestart) {
    // Two roads out only Point3 may start an offer, so the delivery never ends where the player stands.
    menu->DeliveryRoadsRange = engine::Vector2Int(2, 2);
    container->deliveryRouteMaterial = route;
    StartAll();
    ASSERT_EQ(Offer(0).StartIndex(), 3);
    // Read before accepting, because accepting stops the offers and a stopped offer no longer
    // holds its destination.
    const int32_t destination = Offer(0).DestinationIndex();
    std::string activated;
    DataRouter::Subscribe(DataType::GlobalMap_DeliveryEvent_Activated, ObserverCallback::FromFunction(this, [&] {
        activated = DataRouter::GetData<std::string>(DataType::GlobalMap_DeliveryEvent_Activated);
    }, "activated"));
    AcceptFirstOffer();

    EXPECT_TRUE(context.DeliveryActive);
    EXPECT_EQ(context.ActiveDeliveryName, "parcel");
    EXPECT_EQ(activated, "parcel");
    EXPECT_EQ(GlobalMapDeliveryController::SelectedOffer(), nullptr);
    for (int id = 0; id < 2; ++id) {
        EXPECT_EQ(Offer(id).GetState(), GlobalMapDeliveryEvent::State::Stop);
    }
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("GMDE_ADI"), destination);
    EXPECT_EQ(CryptoPlayerPrefs::GetString("GMDE_AEKey"), "Parcel");
    EXPECT_EQ(GlobalMapTimes::Decode(CryptoPlayerPrefs::GetString("GMDE_ST")), 5000);
    // the route from where the player stands is drawn at half strength
    ASSERT_FALSE(GlobalMapDeliveryController::RouteLines().empty());
    EXPECT_FLOAT_EQ(GlobalMapDeliveryController::RouteLines().front()->RouteAlpha(), 0.5f);
    HideMap();

    // A delivery lasts 300 seconds from its acceptance at 5000, so 100 seconds later 200 are left,
    // even across a restart.
    clock->Advance(100);
    int64_t duration = 0;
    Restart();
    // The callback has to be in place before ShowMap, because the remaining time is expected as
    // the map opens.
    DataRouter::Subscribe(DataType::GlobalMap_DeliveryEvent_ActiveDuration, ObserverCallback::FromFunction(this, [&] {
        duration = DataRouter::GetData<int64_t>(DataType::GlobalMap_DeliveryEvent_ActiveDuration);
    }, "duration"));
    EXPECT_TRUE(context.DeliveryActive);
    EXPECT_EQ(GlobalMapDeliveryController::ActiveDestination(), destination);
    EXPECT_TRUE(Point(destination).IsDeliveryTarget());
    for (int id = 0; id < 2; ++id) {
        EXPECT_EQ(Offer(id).GetState(), GlobalMapDeliveryEvent::State::Stop);
    }
    ShowMap();
    EXPECT_EQ(duration, 200);

    // the device restarts: the delivery's whole time runs again
    clock->SimulateReboot(30);
    Restart();
    EXPECT_TRUE(context.DeliveryActive);
    EXPECT_EQ(GlobalMapDeliveryController::ReadActiveRemaining().seconds, 300);
    EXPECT_EQ(GlobalMapTimes::Decode(CryptoPlayerPrefs::GetString("GMDE_ST")), 30);
}

TEST_F(GlobalMapDeliveryControllerTest, RunningOutOfTimeFlagsTheTimeoutUntilTheNoticeIsShown) {
    StartAll();
    AcceptFirstOffer();
    int timeouts = 0;
    DataRouter::Subscribe(DataType::GlobalMap_DeliveryEvent_Active_Timeout,
                          ObserverCallback::FromFunction(this, [&] { ++timeouts; }, "timeout"));
    // After 299 of 300 seconds the delivery still runs; two more end it once. The saved
    // destination becomes -1, the timeout flag is saved as 1 and offers are placed again.
    Pass(299);
    EXPECT_TRUE(context.DeliveryActive);
    Pass(2);
    EXPECT_EQ(timeouts, 1);
    EXPECT_FALSE(context.DeliveryActive);
    EXPECT_TRUE(context.DeliveryTimedOut);
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("GMDE_AETimeout"), 1);
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("GMDE_ADI"), -1);
    EXPECT_EQ(Offer(0).GetState(), GlobalMapDeliveryEvent::State::Running);

    // The flag is saved so that the notice isn't lost if the game closes first. Only the message
    // that it was shown clears it, in the context and in the store.
    Restart();
    EXPECT_TRUE(context.DeliveryTimedOut);
    DataRouter::Publish(DataType::UI_GlobalMap_DeliveryEventTimeout_Shown, int32_t{0});
    EXPECT_FALSE(context.DeliveryTimedOut);
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("GMDE_AETimeout"), 0);
}

TEST_F(GlobalMapDeliveryControllerTest, ADeliveryWhoseTimeRanOutWhileClosedEndsAtStartUp) {
    StartAll();
    AcceptFirstOffer();
    HideMap();
    // The clock moves without a frame, as if the game were closed, so the timeout has to be found
    // while the saved delivery is being restored.
    clock->Advance(301);
    Restart();
    EXPECT_FALSE(context.DeliveryActive);
    EXPECT_TRUE(context.DeliveryTimedOut);
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("GMDE_AETimeout"), 1);
    EXPECT_EQ(Offer(0).GetState(), GlobalMapDeliveryEvent::State::Running);
}

TEST_F(GlobalMapDeliveryControllerTest, AStoredActiveDestinationOutsideTheMapIsNoDelivery) {
    // The value -1 is what a finished delivery saves, 5 is the first index past the last point and
    // 40 lies far outside. With each of them the offers have to be placed as usual.
    for (const int32_t index : {-1, 5, 40}) {
        SCOPED_TRACE(index);
        CryptoPlayerPrefs::DeleteAll();
        CryptoPlayerPrefs::SetInt("GMDE_ADI", index);
        CryptoPlayerPrefs::SetString("GMDE_AEKey", "Parcel");
        CryptoPlayerPrefs::SetString("GMDE_ST", GlobalMapTimes::Encode(5000));
        Restart();
        EXPECT_FALSE(context.DeliveryActive);
        EXPECT_EQ(Offer(0).GetState(), GlobalMapDeliveryEvent::State::Running);
    }
    // Now the destination is a real point and the start time is text that can't be read, which
    // also means no delivery.
    CryptoPlayerPrefs::SetInt("GMDE_ADI", 1);
    CryptoPlayerPrefs::SetString("GMDE_ST", "garbage");
    Restart();
    EXPECT_FALSE(context.DeliveryActive);
}

TEST_F(GlobalMapDeliveryControllerTest, ARoadRaceToTheDestinationPaysAndOtherRacesLetTheDeliveryRunOn) {
    StartAll();
    AcceptFirstOffer();
    const int32_t destination = GlobalMapDeliveryController::ActiveDestination();
    // The start value of -1, -1 shows that the payment was not called, which a reward of zero
    // could not. The message carries the function itself, and the controller calls it with the
    // reward.
    engine::Vector2Int paid{-1, -1};
    const std::function<void(engine::Vector2Int)> pay = [&](engine::Vector2Int reward) { paid = reward; };

    // The next point on the ring is never the destination, so this success must neither pay nor
    // end the delivery.
    context.TargetPoint = engine::Ref<GlobalMapPoint>(Point((destination + 1) % kPoints));
    DataRouter::Publish(DataType::Race_FreeRideGM_Delivery_RaceSuccess, pay);
    EXPECT_TRUE(context.DeliveryActive);
    EXPECT_EQ(paid, engine::Vector2Int(-1, -1));

    context.TargetPoint = engine::Ref<GlobalMapPoint>(Point(destination));
    DataRouter::Publish(DataType::Race_FreeRideGM_Delivery_RaceSuccess, pay);
    EXPECT_EQ(paid, engine::Vector2Int(3000, 2));
    EXPECT_FALSE(context.DeliveryActive);
    EXPECT_FALSE(context.DeliveryTimedOut);
    EXPECT_FALSE(Point(destination).IsDeliveryTarget());
    EXPECT_EQ(Offer(0).GetState(), GlobalMapDeliveryEvent::State::Running);
    // the stopped timer does not time the finished delivery out later
    Pass(400);
    EXPECT_FALSE(context.DeliveryTimedOut);
}

TEST_F(GlobalMapDeliveryControllerTest, TheDeliveryBonusIsOfferedOncePerRace) {
    StartAll();
    FreeRideGMResult result;
    // A race that earned no delivery reward gets no bonus offer.
    result.RewardDeliveryEvent = engine::Vector2Int(0, 0);
    DataRouter::Publish(DataType::RaceFreeRideGMResultRewardCalculated, result);
    EXPECT_EQ(GlobalMapDeliveryController::PendingDeliveryGrant(), nullptr);

    result.RewardDeliveryEvent = engine::Vector2Int(3000, 3);
    DataRouter::Publish(DataType::RaceFreeRideGMResultRewardCalculated, result);
    ASSERT_NE(GlobalMapDeliveryController::PendingDeliveryGrant(), nullptr);
    // The bonus is half the reward in whole numbers: 3000 gives 1500 and 3 gives 1.
    EXPECT_EQ(GlobalMapDeliveryController::PendingDeliveryGrant()->Amounts(), engine::Vector2Int(1500, 1));
    // Holding on to the old grant keeps its address in use, so the later release with this pointer
    // can't match the new grant by chance.
    const std::shared_ptr<HalfCurrencyGrant> first = GlobalMapDeliveryController::PendingDeliveryGrant();

    result.RewardDeliveryEvent = engine::Vector2Int(8000, 8);
    DataRouter::Publish(DataType::RaceFreeRideGMResultRewardCalculated, result);
    // A second result in the same race is ignored, otherwise 8000 and 8 would show here as 4000
    // and 4. Loading the next race is what allows a new offer.
    EXPECT_EQ(GlobalMapDeliveryController::PendingDeliveryGrant()->Amounts(), engine::Vector2Int(1500, 1));

    DataRouter::Publish(DataType::StateRaceLoading_Activated, int32_t{0});
    DataRouter::Publish(DataType::RaceFreeRideGMResultRewardCalculated, result);
    EXPECT_EQ(GlobalMapDeliveryController::PendingDeliveryGrant()->Amounts(), engine::Vector2Int(4000, 4));
    // A release counts only for the grant that is pending now. The old grant's late release has to
    // leave the new one in place, and the release with the new grant's own pointer clears it.
    GlobalMapDeliveryController::ReleaseRewardClaim(first.get());
    EXPECT_NE(GlobalMapDeliveryController::PendingDeliveryGrant(), nullptr);
    GlobalMapDeliveryController::ReleaseRewardClaim(GlobalMapDeliveryController::PendingDeliveryGrant().get());
    EXPECT_EQ(GlobalMapDeliveryController::PendingDeliveryGrant(), nullptr);
}

}  // namespace
}  // namespace zephrin
