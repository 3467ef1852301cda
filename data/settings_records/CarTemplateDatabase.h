#pragma once

#include "core/context/TireCurveLists.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zephrin {

/// The car template database asset: the names of the car and traffic vehicle templates that
/// start-up builds, and the twelve tire friction-curve lists that the tire records index into.
/// Everything starts empty; the packaged JSON asset (one member per field) fills what it names. A
/// missing or unreadable asset, or a field of the wrong form, is logged and keeps the empty default.
/// Copies of a database share its curve lists.
class CarTemplateDatabase {
public:
    /// Packaged resource path of the shipped asset.
    static constexpr std::string_view kResourcePath = "Settings/CarTemplateDatabase";

    /// Car template names; each template is built from the packaged "Cars/<name>".
    std::vector<std::string> cars;
    /// Traffic vehicle template names.
    std::vector<std::string> trafficCars;

    // Tire friction curves over absolute slip, indexed by the tire records' curve indexes.
    TireCurveList tiresAsymptoteSlipForward = NewList();
    TireCurveList tiresExtremumSlipSideways = NewList();
    TireCurveList tiresAsymptoteValueForward = NewList();
    TireCurveList tiresStifnessForward = NewList();
    TireCurveList tiresAsymptoteValueSideways = NewList();
    TireCurveList tiresStifnessSideways = NewList();
    TireCurveList tiresMassForward = NewList();
    TireCurveList tiresMassSideways = NewList();
    TireCurveList tiresExtremumSlipForward = NewList();
    TireCurveList tiresExtremumValueForward = NewList();
    TireCurveList tiresExtremumValueSideways = NewList();
    TireCurveList tiresAsymptoteSlipSideways = NewList();

    /// One curve list with its asset member name.
    struct TireCurveField {
        std::string_view name;
        TireCurveList CarTemplateDatabase::*list;
    };
    /// The twelve curve lists in their asset order.
    static const std::array<TireCurveField, 12> kTireCurveFields;

    static CarTemplateDatabase Load(std::string_view resourcePath = kResourcePath);
    /// As Load, from the asset's text; `assetName` names it in log lines.
    static CarTemplateDatabase FromText(std::string_view text, std::string_view assetName);

    /// The twelve lists for the run-time context, shared with this database (not copied).
    TireCurveLists TireCurves() const;

private:
    static TireCurveList NewList() { return std::make_shared<std::vector<engine::AnimationCurve>>(); }
};

}  // namespace zephrin
