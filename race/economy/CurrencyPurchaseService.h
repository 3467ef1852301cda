#pragma once

#include "core/messages/DataType.h"
#include "data/gamedata/GameDataRecord.h"
#include "engine/tasks/Task.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zephrin {

class PlayerData;
class SlotCarData;
class TireData;
class TuningParameterData;

/// The shop's till, the only place where silver and gold are spent. Screens publish buy requests;
/// the service prices them from the game data, checks the balances (gold before silver), changes the
/// player data and answers with one need message, or the bought message(s) and `Charged`. An invalid
/// request logs one error and publishes nothing.
class CurrencyPurchaseService {
public:
    /// The buyable part kinds of a car.
    enum class Unit : int32_t { Engine = 0, Transmission, Body, Suspension, Wheel, Turbine };

    /// The 37 tunable parameters whose steps are bought.
    enum class TuningParameter : int32_t {
        EngineCut = 0,
        EngineTorqueLow,
        EngineTorqueMedium,
        EngineTorqueHigh,
        TransDifferentialRate,
        TransGearShiftingDelay,
        TransmissionMaximumBrakeTorque,
        TransBrakeTorqueFrontPercent,
        BodyMass,
        BodyDownForce,
        BodyDownForceRear,
        BodyComVert,
        BodyDrag,
        SuspDampingFront,
        SuspDistanceFront,
        SuspSpringsFront,
        SuspSpringsBack,
        SuspDistanceBack,
        SuspDampingBack,
        SuspAntiRollForceFront,
        SuspAntiRollForceBack,
        SuspMaximumHelperAngle,
        WheelCenterFront,
        WheelCenterBack,
        WheelCamberAngleFront,
        WheelCamberAngleBack,
        WheelDepthFront,
        WheelDepthBack,
        WheelDiameterFront,
        WheelDiameterBack,
        WheelMultiplierFront,
        WheelMultiplierBack,
        WheelAckermann,
        TurbineMaxPressure,
        TurbineMaxVelocity,
        TurbineAntilag,
        TurbineAntilagThreshold,
    };
    static constexpr int32_t kTuningParameterCount = 37;

    CurrencyPurchaseService() = delete;

    /// Start-up: keeps the player record, subscribes every request and waits one frame.
    static engine::Task Initialize(PlayerData& playerData);
    static void SubscribeAll();
    static PlayerData* Player();
    static void ResetForTests();

    static void BuyCar(const std::string& carKey);
    static void BuyUnit(Unit unit, const std::string& partKey);
    static void BuyInstallUnit(Unit unit, const std::string& partKey);
    static void BuyTuningParameterUpgrade(TuningParameter parameter);
    static void CustomizationBuyItem(const std::string& itemKey, float priceMultiplier);
    static void TireBuy(const std::string& tireKey);
    static void BuyEventReset(int32_t goldPrice);
    /// One more tire of the kind in the stock (a fresh one stores its full durability), then
    /// `CurrencyPurchaseService_TireBought`.
    static void GrantTire(const TireData* tire, const std::string& tireKey);

    static std::string_view UnitName(Unit unit);
    static std::string_view TuningParameterName(TuningParameter parameter);
    /// The request and the announced message of a parameter.
    static DataType TuningParameterRequest(TuningParameter parameter);
    static DataType GetTuningParameterUpgradeBoughtSignal(TuningParameter parameter);
    static DataType GetUnitBoughtSignal(Unit unit);
    static DataType GetUnitSwapBoughtSignal(Unit unit);

    /// Position of the part with this item key in the unit's swap list of the current car; -1 when none.
    static int32_t FindSwapIndex(Unit unit, std::string_view partKey);
    static bool IsUnitBought(Unit unit, int32_t swapIndex);
    /// The bought step count of the parameter for the installed part; -1 when there is none.
    static int32_t GetTuningParameterCurrentStep(TuningParameter parameter);
    /// The record whose `StepPrice` prices the parameter's next step; null when there is none.
    static RecordRef<TuningParameterData> GetTuningParameterStepPrice(TuningParameter parameter);

private:
    static bool ChargeIfAffordable(int64_t goldPrice, int64_t silverPrice, std::string_view operation);
    static void Deduct(int64_t goldPrice, int64_t silverPrice);
    static bool AddUnit(SlotCarData& slot, Unit unit, int32_t swapIndex);
    static void OnBuyCar();
    static void OnCustomizationBuyItem();
    static void OnTireBuy();
    static void OnEventReset();
};

}  // namespace zephrin
