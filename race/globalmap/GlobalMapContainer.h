#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zephrin {

class GlobalMapDeliveryEventData;
class GlobalMapEventGroupData;
class GlobalMapPoint;
class GlobalMapPointData;
class GlobalMapRoadData;

/// The global map's scene holder: its points and the map catalogues start-up hands it. Stand-in: it
/// holds the data; the map scene objects it will own are not built yet.
class GlobalMapContainer : public engine::Component {
public:
    /// Item key -> point record.
    std::map<std::string, std::shared_ptr<GlobalMapPointData>> pointsData;
    /// Item key -> road record.
    std::map<std::string, std::shared_ptr<GlobalMapRoadData>> roadsData;
    /// Group Id -> event group record.
    std::map<int32_t, std::shared_ptr<GlobalMapEventGroupData>> eventGroupsData;
    /// Item key -> delivery offer record.
    std::map<std::string, std::shared_ptr<GlobalMapDeliveryEventData>> deliveryEventsData;
    /// The map's nodes; their order defines the point index stored by the map's features.
    std::vector<engine::Ref<GlobalMapPoint>> points;

    /// Logs once per process that the map scene is not built yet.
    void Awake() override;

    static void ResetForTests();
};

}  // namespace zephrin
