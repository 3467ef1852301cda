#include "race/events/AEvent.h"

namespace zephrin {

bool AEvent::TryGetSpecialCar(std::string& carKey, std::string& tuning, std::string& paint) const {
    if (!HasSpecialCar()) {
        carKey.clear();
        tuning.clear();
        paint.clear();
        return false;
    }
    carKey = specialCarKey;
    tuning = specialCarTuning;
    paint = specialCarPaint;
    return true;
}

}  // namespace zephrin
