#pragma once

namespace zephrin::road_planner_math {

/// Sine and cosine from plain IEEE arithmetic (argument reduction by pi/2 and Taylor kernels), so
/// the planned road is the same bit for bit whatever the C library's own sin and cos return.
/// Accurate to about one unit in the last place for |x| below 1e6; NaN for a non-finite x.
double Sin(double x);
double Cos(double x);

}  // namespace zephrin::road_planner_math
