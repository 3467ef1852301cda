/*
 * Pins the exact error lines logged when a tuning cannot be applied in full, and what the car
 * keeps or loses then. SetUp gives the fixture its own engine and gearbox records and its own
 * settings, which the tests spoil before applying a tuning. Some faults are local: a missing
 * torque curve or whine clip is reported and the rest still applies. Others stop the whole
 * application, and their line starts with the name of the operation that was called.
 */
#include "car/CarController.h"
#include "car/tuning/GhostTuning.h"
#include "car/tuning/TuningExtensions.h"
#include "car/tuning/TuningSettings.h"
#include "core/context/GameContext.h"
#include "core/messages/DataRouter.h"
#include "data/gamedata/GameDataDictExtensions.h"
#include "data/gamedata/SlotCarData.h"
#include "engine/log/Log.h"
#include "tests/car/tuning/TunedKestrelFixture.h"
#include "tests/data/gamedata/GameDataTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// Keeps only error lines, in the order logged. Comparing the whole list with a single expected
// line also proves that no second error was logged.
std::vector<std::string> Errors(const LogCapture& log) {
    std::vector<std::string> lines;
    for (const auto& line : log.Lines()) {
        if (line.level == LogLevel::Error) lines.push_back(line.text);
    }
    return lines;
}

/// The packaged Kestrel on flat ground, tuned as the test catalogue's car. `carData` is a copy
/// whose default engine and gearbox records are the test's own, so they can be broken freely.
class TuningTexts : public testing::TunedKestrelFixture {
protected:
    void SetUp() override {
        TunedKestrelFixture::SetUp();
        std::shared_ptr<CarData> catalogued;
        ASSERT_TRUE(GameDataDictExtensions::TryGetCustom(GameDataManager::Data(), "CarTest", catalogued));
        // Copying the car copies its lists but not the records they refer to, which stay shared
        // with the catalogue. The default engine and gearbox are therefore replaced by copies
        // below; edits to any other part would reach the catalogue's record.
        carData = std::make_shared<CarData>(*catalogued);
        auto& engineRef = carData->EngineSwaps.at(static_cast<size_t>(carData->EngineDefaultIndex));
        engineRef = std::make_shared<EngineData>(*engineRef);
        // A plain pointer to the copy just made. The record is owned by the entry in carData, so
        // the pointer holds only while that entry is not replaced.
        engine = engineRef.get();
        auto& gearboxRef = carData->TransmissionSwaps.at(static_cast<size_t>(carData->TransmissionDefaultIndex));
        gearboxRef = std::make_shared<TransmissionData>(*gearboxRef);
        gearbox = gearboxRef.get();
        // The whine clip error quotes this name.
        gearbox->Name = "GearboxStock";
        settings = std::make_shared<TuningSettings>(TuningSettings::Packaged());
        // The context and the fixture share one settings object, so clearing a list through
        // `settings` is seen by the next tuning.
        context.TuningSettings = settings;
        slot = std::make_shared<SlotCarData>(carData);
        SpawnCar();
    }

    GameContext context;
    std::shared_ptr<TuningSettings> settings;
    std::shared_ptr<CarData> carData;
    EngineData* engine = nullptr;
    TransmissionData* gearbox = nullptr;
    std::shared_ptr<SlotCarData> slot;
};

TEST_F(TuningTexts, AnEngineNamingNoTorqueCurveKeepsTheCarsCurveAndSaysWhichIndex) {
    const auto curves = static_cast<int32_t>(settings->engineTorqueCurves.size());
    // One below the first curve, one past the last, and one far beyond it.
    for (const int32_t index : {-1, curves, curves + 40}) {
        SCOPED_TRACE(index);
        engine->TorqueCurveIndex = index;
        LogCapture log;
        TuningExtensions::ApplyAllTuningDefault(car(), *carData, context);
        EXPECT_EQ(Errors(log), std::vector<std::string>{"TuningExtensions.ApplyEngine: неправильный TorqueCurveIndex " +
                                                        std::to_string(index)});
        // The missing curve must not end the engine step early.
        EXPECT_EQ(car().maxEngineRPM, static_cast<float>(engine->MaxRPM)) << "the rest of the engine still applies";
    }

    // A ghost takes the first curve of the settings; settings without curves name index 0.
    settings->engineTorqueCurves.clear();
    // The engine record still names the curve index from the last pass, curves + 40. The expected
    // line says 0, which shows that a ghost does not read that index.
    GhostTuning ghost;
    ghost.engineSwapIndex = carData->EngineDefaultIndex;
    ghost.bodyMasses = 1200.0f;
    ghost.wheelDepthFront = ghost.wheelDepthBack = ghost.wheelDiameterFront = ghost.wheelDiameterBack = 1.0f;
    LogCapture log;
    TuningExtensions::ApplyGhostTuning(car(), *carData, ghost, context);
    EXPECT_EQ(Errors(log), std::vector<std::string>{"TuningExtensions.ApplyEngine: неправильный TorqueCurveIndex 0"});
}

TEST_F(TuningTexts, ASequentialGearboxWithoutItsWhineClipIsNamedAndHasNoWhine) {
    // Adds an entry that exists but holds no clip, so an index within the list can fail too.
    settings->transmissionWhineClips.push_back(nullptr);
    const int32_t emptyEntry = static_cast<int32_t>(settings->transmissionWhineClips.size()) - 1;
    gearbox->SequentialWhineEnabled = true;
    for (const int32_t index : {-1, emptyEntry, emptyEntry + 1}) {
        SCOPED_TRACE(index);
        // Each pass first fits a valid clip. Without it the car would already be silent after the
        // first bad index, and later passes could not show that the old clip is removed.
        gearbox->SequentialWhineClipIndex = 0;
        TuningExtensions::ApplyAllTuningDefault(car(), *carData, context);
        ASSERT_NE(car().transmissionWhineClip, nullptr);

        gearbox->SequentialWhineClipIndex = index;
        LogCapture log;
        TuningExtensions::ApplyAllTuningDefault(car(), *carData, context);
        EXPECT_EQ(Errors(log), std::vector<std::string>{"Transmission GearboxStock: sequential whine clip is missing at index " +
                                                        std::to_string(index)});
        EXPECT_EQ(car().transmissionWhineClip, nullptr) << "the clip of the gearbox before is not kept";
    }
}

TEST_F(TuningTexts, EachWholeCarApplicationNamesItselfBeforeTheFailure) {
    GhostTuning ghost;
    ghost.engineSwapIndex = carData->EngineDefaultIndex;
    using Apply = std::function<void(CarController&, GameContext&)>;
    struct Operation {
        const char* prefix;
        Apply apply;
    };
    // The calls read `slot`, `carData` and `ghost` when they run, not when they are listed here. A
    // case below can therefore change or replace any of them and the call works on the changed
    // one.
    const Operation operations[] = {
        {"TuningExtensions.ApplyAllTuning: ",
         [this](CarController& c, GameContext& g) { TuningExtensions::ApplyAllTuning(c, *slot, g, true); }},
        {"TuningExtensions.ApplyAllTuningDefault: ",
         [this](CarController& c, GameContext& g) { TuningExtensions::ApplyAllTuningDefault(c, *carData, g); }},
        {"TuningExtensions.ApplyGhostTuning: ",
         [this, &ghost](CarController& c, GameContext& g) { TuningExtensions::ApplyGhostTuning(c, *carData, ghost, g); }},
        {"TuningExtensions.ApplyPlayerToOpponentTuning: ",
         [this](CarController& c, GameContext& g) { TuningExtensions::ApplyPlayerToOpponentTuning(c, *slot, g); }},
    };
    for (const Operation& operation : operations) {
        SCOPED_TRACE(operation.prefix);
        LogCapture log;
        // A context without tuning settings, the one thing all four operations need.
        GameContext bare;
        operation.apply(car(), bare);
        EXPECT_EQ(Errors(log), std::vector<std::string>{std::string(operation.prefix) + "tuning settings are missing."});
    }

    // Broken records, each in its own operation's words.
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        Apply apply;
        std::string expected;
    };
    // The order matters, because damage done by one case stays for those after it. The default
    // engine is moved out of range only after the second case has built a new slot from the same
    // car.
    const Case cases[] = {
        {"slot without its engine cuts", [this] { slot->EngineCuts.clear(); }, operations[0].apply,
         "TuningExtensions.ApplyAllTuning: EngineCuts index 0 is out of range."},
        {"slot without its low torques",
         [this] {
             // The case before emptied EngineCuts, so a new slot is needed for the low torques to
             // be the only list missing.
             slot = std::make_shared<SlotCarData>(carData);
             slot->EngineTorquesLow.clear();
         },
         operations[3].apply, "TuningExtensions.ApplyPlayerToOpponentTuning: EngineTorquesLow index 0 is out of range."},
        {"default engine past the list", [this] { carData->EngineDefaultIndex = 9; }, operations[1].apply,
         "TuningExtensions.ApplyAllTuningDefault: EngineSwaps index 9 is out of range."},
        {"ghost engine past the list", [&ghost] { ghost.engineSwapIndex = 9; }, operations[2].apply,
         "TuningExtensions.ApplyGhostTuning: EngineSwaps index 9 is out of range."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakIt();
        LogCapture log;
        c.apply(car(), context);
        // Each line names the operation, the list and the index, so the same bad index 9 reads
        // differently for a default tuning and for a ghost.
        EXPECT_EQ(Errors(log), std::vector<std::string>{c.expected});
    }
}

}  // namespace
}  // namespace zephrin
