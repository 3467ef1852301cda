#include "world/roads/RoadPlannerMath.h"

#include <cmath>
#include <limits>

namespace zephrin::road_planner_math {
namespace {

constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi/2 in three parts; the first two have 33 significant bits, so k * part is exact for |k| < 2^20.
constexpr double kHalfPi1 = 0x1.921fb54400000p+0;
constexpr double kHalfPi2 = 0x1.0b4611a600000p-34;
constexpr double kHalfPi3 = 0x1.3198a2e037073p-69;

// Taylor series on |r| <= pi/4; the first omitted terms are below 1e-19 relative.
double KernelSin(double r) {
    double r2 = r * r;
    double p = -1.0 / 121645100408832000.0;
    p = 1.0 / 355687428096000.0 + r2 * p;
    p = -1.0 / 1307674368000.0 + r2 * p;
    p = 1.0 / 6227020800.0 + r2 * p;
    p = -1.0 / 39916800.0 + r2 * p;
    p = 1.0 / 362880.0 + r2 * p;
    p = -1.0 / 5040.0 + r2 * p;
    p = 1.0 / 120.0 + r2 * p;
    p = -1.0 / 6.0 + r2 * p;
    return r + r * r2 * p;
}

double KernelCos(double r) {
    double r2 = r * r;
    double p = 1.0 / 2432902008176640000.0;
    p = -1.0 / 6402373705728000.0 + r2 * p;
    p = 1.0 / 20922789888000.0 + r2 * p;
    p = -1.0 / 87178291200.0 + r2 * p;
    p = 1.0 / 479001600.0 + r2 * p;
    p = -1.0 / 3628800.0 + r2 * p;
    p = 1.0 / 40320.0 + r2 * p;
    p = -1.0 / 720.0 + r2 * p;
    p = 1.0 / 24.0 + r2 * p;
    return 1.0 - 0.5 * r2 + r2 * r2 * p;
}

// Sine of x shifted by quarter turns: sin(x + quarterTurns * pi/2).
double SinQuarter(double x, int quarterTurns) {
    if (!std::isfinite(x)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    double k = std::floor(x * kTwoOverPi + 0.5);
    double r = ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
    int quadrant = static_cast<int>(std::fmod(k, 4.0)) + quarterTurns;
    switch (((quadrant % 4) + 4) % 4) {
        case 0:
            return KernelSin(r);
        case 1:
            return KernelCos(r);
        case 2:
            return -KernelSin(r);
        default:
            return -KernelCos(r);
    }
}

}  // namespace

double Sin(double x) {
    return SinQuarter(x, 0);
}

double Cos(double x) {
    return SinQuarter(x, 1);
}

}  // namespace zephrin::road_planner_math
