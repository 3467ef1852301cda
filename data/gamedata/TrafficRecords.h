#pragma once

#include "data/gamedata/GameDataRecordOf.h"

namespace zephrin {

/// One traffic lane: the sign of `Speed` gives its direction (negative drives against the road; the
/// pace is the level's `TrafficSpeed`, m/s), the start positions of its cars along the segment (0..1)
/// and their template names.
#define ZEPHRIN_TRAFFIC_LANE_FIELDS(F) \
    F(int32_t, Speed)                  \
    F(FloatList, StartPercent)         \
    F(TextList, TemplateName)

class TrafficLaneData final : public GameDataRecordOf<TrafficLaneData> {
public:
    static constexpr std::string_view kSchema = "TrafficLane";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_TRAFFIC_LANE_FIELDS)
};

#define ZEPHRIN_TRAFFIC_SEGMENT_FIELDS(F) F(RecordList<TrafficLaneData>, Lanes)

class TrafficSegmentData final : public GameDataRecordOf<TrafficSegmentData> {
public:
    static constexpr std::string_view kSchema = "TrafficSegment";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_TRAFFIC_SEGMENT_FIELDS)
};

#define ZEPHRIN_TRAFFIC_FIELDS(F)  \
    F(int32_t, SegmentShift)       \
    F(int32_t, StartSegmentIndex)  \
    F(RecordList<TrafficSegmentData>, Segments)

class TrafficData final : public GameDataRecordOf<TrafficData> {
public:
    static constexpr std::string_view kSchema = "Traffic";
    ZEPHRIN_RECORD_FIELDS(ZEPHRIN_TRAFFIC_FIELDS)
};

}  // namespace zephrin
