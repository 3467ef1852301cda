#pragma once

#include "data/gamedata/GameDataRecordOf.h"
#include "data/gamedata/LevelRecords.h"

namespace zephrin {

/// The weights of the race kinds of a global-map event and the levels of each kind.
#define ZEPHRIN_GLOBAL_MAP_EVENT_RANDOM_FIELDS(F)       \
    F(int32_t, TandemChance)                            \
    F(int32_t, OpponentRaceChance)                      \
    F(int32_t, TimeRaceChance)                          \
    F(int32_t, SinglePlayerChance)                      \
    F(RecordList<TimeRaceData>, TimeRaceConfigs)        \
    F(RecordList<TandemData>, TandemConfigs)            \
    F(RecordList<OpponentRaceData>, OpponentRaceConfigs) \
    F(RecordList<SinglePlayerData>, SinglePlayerConfigs)

class GlobalMapEventRandomData final : public GameDataRecordOf<GlobalMapEventRandomData> {
public:
    static constexpr std::string_view kSchema = "GlobalMapEventRandom";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_GLOBAL_MAP_EVENT_RANDOM_FIELDS)
};

/// A timed group of events at a map point: `Chance` in percent, durations and interval in minutes.
#define ZEPHRIN_GLOBAL_MAP_EVENT_GROUP_FIELDS(F) \
    F(int32_t, Chance)                           \
    F(int32_t, DurationMin)                      \
    F(int32_t, DurationMax)                      \
    F(int32_t, Interval)                         \
    F(int32_t, Id)                               \
    F(RecordRef<GlobalMapEventRandomData>, EventRandom)

class GlobalMapEventGroupData final : public GameDataRecordOf<GlobalMapEventGroupData> {
public:
    static constexpr std::string_view kSchema = "GlobalMapEventGroup";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_GLOBAL_MAP_EVENT_GROUP_FIELDS)

    /// Once: the two durations in seconds.
    void PrepareDerivedValues();

    // Run-time state of the global map.
    int64_t startTimeSecs = 0;
    int32_t durationSecs = 0;
    int32_t durationMinSecs = 0;
    int32_t durationMaxSecs = 0;
    bool racable = false;

private:
    bool prepared_ = false;
};

#define ZEPHRIN_GLOBAL_MAP_POINT_FIELDS(F) \
    F(std::string, Name)                   \
    F(RecordRef<GlobalMapEventGroupData>, EventGroup)

class GlobalMapPointData final : public GameDataRecordOf<GlobalMapPointData> {
public:
    static constexpr std::string_view kSchema = "GlobalMapPoint";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_GLOBAL_MAP_POINT_FIELDS)
};

#define ZEPHRIN_GLOBAL_MAP_ROAD_FIELDS(F) F(RecordRef<FreeRideGMData>, FreeRideGM)

class GlobalMapRoadData final : public GameDataRecordOf<GlobalMapRoadData> {
public:
    static constexpr std::string_view kSchema = "GlobalMapRoad";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_GLOBAL_MAP_ROAD_FIELDS)
};

/// A timed delivery offer: durations in minutes, reward a (silver, gold) pair, `RoadsRange` the
/// range of road counts.
#define ZEPHRIN_GLOBAL_MAP_DELIVERY_EVENT_FIELDS(F) \
    F(int32_t, DurationMin)                         \
    F(int32_t, DeliveryDurationMin)                 \
    F(int32_t, MaterialIndex)                       \
    F(std::string, Name)                            \
    F(engine::Vector2, Reward)                      \
    F(engine::Vector2, RoadsRange)

class GlobalMapDeliveryEventData final : public GameDataRecordOf<GlobalMapDeliveryEventData> {
public:
    static constexpr std::string_view kSchema = "GlobalMapDeliveryEvent";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_GLOBAL_MAP_DELIVERY_EVENT_FIELDS)
};

}  // namespace zephrin
