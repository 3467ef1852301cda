/*
 * Gives the math tests assertion results that compare vectors and rotations within a tolerance and
 * print both values on failure.
 */
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <gtest/gtest.h>

namespace engine::testing {

inline ::testing::AssertionResult Near(Vector3 expected, Vector3 actual, float tolerance = 1e-4f) {
    if (Vector3::Distance(expected, actual) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "expected " << expected.ToString() << " got " << actual.ToString();
}

/// Same rotation: q and -q count as equal.
inline ::testing::AssertionResult SameRotation(Quaternion expected, Quaternion actual, float degrees = 0.1f) {
    // Abs makes q and -q equal, and Min removes rounding above 1, where the arc cosine is
    // undefined. A dot of 0.7071 means 2 * 45 = 90 degrees.
    const float dot = Mathf::Min(Mathf::Abs(Quaternion::Dot(expected, actual)), 1.0f);
    if (2.0f * Mathf::Acos(dot) * Mathf::Rad2Deg <= degrees)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "expected " << expected.ToString() << " got " << actual.ToString();
}

}  // namespace engine::testing
