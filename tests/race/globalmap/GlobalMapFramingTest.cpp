/*
 * Checks three stateless helpers behind the global map: camera framing, the time scale curves of
 * the map transitions, and the text form of stored times. The framing tests share one camera
 * looking straight down, so the expected ground widths follow from plain trigonometry. They go
 * from the target position through the search for a height factor to the screen edge test which
 * that search relies on. The curve and time tests are tables of input and expected output.
 */
#include "race/globalmap/GlobalMapFraming.h"
#include "race/globalmap/GlobalMapTimes.h"
#include "race/globalmap/GlobalMapTransitionCurves.h"

#include "data/settings_records/DesignerSettings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zephrin {
namespace {

/// A camera 100 m up looking straight down with a 60 degree lens on a 16:9 screen: at height factor
/// k it sees about 90 * k metres either side.
MapCameraView DownView() {
    // With 60 degrees vertically, the half height seen from 100 m is 100 * tan 30 = 57.7 m and the
    // half width 16/9 of that, 102.6 m. The 0.88 left by the default padding makes it 90.3 m.
    // Tests that need other values change their own copy.
    MapCameraView view;
    view.cameraRotation = engine::Quaternion::Euler(engine::Vector3(90, 0, 0));
    view.verticalFovDegrees = 60.0f;
    view.baseHeight = 100.0f;
    return view;
}

engine::Vector3 X(float x) { return {x, 0, 0}; }

TEST(GlobalMapFramingTest, CameraTargetLiesOnTheLineOfSightAtTheScaledHeight) {
    MapCameraView view = DownView();
    // Looking straight down, the target sits right above the focus, at 100 * 2 = 200 m.
    EXPECT_LT((GlobalMapFraming::CameraTargetFor(view, X(10), X(10), 2.0f) - engine::Vector3(10, 200, 0)).magnitude(),
              1e-3f);
    // a level camera never meets the ground: the focus is simply raised
    view.cameraRotation = engine::Quaternion::identity;
    EXPECT_EQ(GlobalMapFraming::CameraTargetFor(view, X(10), X(10), 1.5f), engine::Vector3(10, 150, 0));
}

TEST(GlobalMapFramingTest, HeightFactorIsTheLeastEndThatFitsOrTheBisectionBetween) {
    const MapCameraView view = DownView();
    // close points fit at the lowest factor, far ones not even at the highest
    EXPECT_FLOAT_EQ(GlobalMapFraming::FitHeightMultiplier(view, X(-50), X(50), X(0)), 1.4f);
    // At 3.0 the view reaches about 271 m to either side, so 500 m does not fit. The upper limit
    // comes back all the same, and a caller cannot take the result as proof that the pair is
    // visible.
    EXPECT_FLOAT_EQ(GlobalMapFraming::FitHeightMultiplier(view, X(-500), X(500), X(0)), 3.0f);

    const float k = GlobalMapFraming::FitHeightMultiplier(view, X(-200), X(200), X(0));
    EXPECT_GT(k, 1.4f);
    EXPECT_LT(k, 3.0f);
    EXPECT_TRUE(GlobalMapFraming::PairFitsOnScreen(view, X(-200), X(200), X(0), k));
    // The search interval is 3.0 - 1.4 = 1.6 wide, and 4096 is twelve halvings of it, about 0.0004
    // a step. Two steps below the result must already fail, which shows that k is close to the
    // smallest factor that fits.
    EXPECT_FALSE(GlobalMapFraming::PairFitsOnScreen(view, X(-200), X(200), X(0), k - 2.0f * 1.6f / 4096.0f));
    // the fitting end of the bisection: 200 / (16/9 * 100 * tan 30 * 0.88)
    EXPECT_NEAR(k, 200.0f / (16.0f / 9.0f * 100.0f * std::tan(0.5235988f) * 0.88f), 1e-3f);

    // a minimum below 1 counts as 1; a maximum below the minimum as the minimum
    MapCameraView low = view;
    // The minimum 0.2 is lifted to 1, then the maximum 0.5 is lifted to that minimum. With both
    // ends at 1 the answer is 1 even for points that do not fit.
    low.minHeightMultiplier = 0.2f;
    low.maxHeightMultiplier = 0.5f;
    EXPECT_FLOAT_EQ(GlobalMapFraming::FitHeightMultiplier(low, X(-500), X(500), X(0)), 1.0f);
}

TEST(GlobalMapFramingTest, ScreenEdgeCasesOfAspectAndPadding) {
    MapCameraView view = DownView();
    const engine::Vector3 camera(0, 100, 0);
    struct Case {
        float width, height, padding;
        float edgeInside, edgeOutside;
    };
    // The unpadded half width at 100 m, about 102.6 m. The table puts one point just inside and
    // one just outside the edge.
    const float half = 16.0f / 9.0f * 100.0f * std::tan(0.5235988f);
    const Case cases[] = {
        {1920, 1080, 0.0f, half * 0.999f, half * 1.001f},
        {1920, 0, 0.0f, half * 0.999f, half * 1.001f},      // no height: 16:9
        {1920, 1080, -0.5f, half * 0.999f, half * 1.001f},  // negative padding: none
        {1920, 1080, 0.9f, half * 0.549f, half * 0.551f},   // above 0.45: 0.45
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        view.screenWidth = c.width;
        view.screenHeight = c.height;
        // Padding takes its fraction off the half width, so the capped 0.45 leaves 1 - 0.45 = 0.55
        // of it, between the factors 0.549 and 0.551.
        view.screenPadding = c.padding;
        EXPECT_TRUE(GlobalMapFraming::PointFitsOnScreen(view, X(c.edgeInside), camera));
        EXPECT_FALSE(GlobalMapFraming::PointFitsOnScreen(view, X(c.edgeOutside), camera));
    }
    // behind or level with the camera never fits
    EXPECT_FALSE(GlobalMapFraming::PointFitsOnScreen(view, engine::Vector3(0, 100, 0), camera));
}

TEST(GlobalMapTransitionCurvesTest, TimeScaleFallsIntoTheMapAndRisesOutAndACutSkipsItsPhase) {
    CameraBlend linear;
    linear.style = 6;
    linear.time = 2.0f;
    struct Case {
        float t, in, out;
    };
    // In is one minus the progress and out is the progress itself: after 1 s of 2 s both are 0.5.
    // At 3 s, past the end, the values hold instead of running below 0 or above 1.
    for (const Case& c : {Case{0.0f, 1.0f, 0.0f}, Case{1.0f, 0.5f, 0.5f}, Case{2.0f, 0.0f, 1.0f}, Case{3.0f, 0.0f, 1.0f}}) {
        SCOPED_TRACE(c.t);
        EXPECT_FLOAT_EQ(GlobalMapTransitionCurves::TimeScaleIn(linear, c.t), c.in);
        EXPECT_FLOAT_EQ(GlobalMapTransitionCurves::TimeScaleOut(linear, c.t), c.out);
    }
    EXPECT_FLOAT_EQ(GlobalMapTransitionCurves::Duration(linear), 2.0f);

    CameraBlend cut;
    cut.style = 0;
    cut.time = 2.0f;
    CameraBlend empty;
    empty.style = 6;
    empty.time = 0.0f;
    // A cut ignores its 2 s, and a blend of zero length acts the same: the duration is 0 and the
    // end value is there from the first moment.
    for (const CameraBlend& blend : {cut, empty}) {
        EXPECT_FLOAT_EQ(GlobalMapTransitionCurves::Duration(blend), 0.0f);
        EXPECT_FLOAT_EQ(GlobalMapTransitionCurves::TimeScaleIn(blend, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(GlobalMapTransitionCurves::TimeScaleOut(blend, 0.0f), 1.0f);
    }
    // the eased default starts slowly
    CameraBlend eased;
    eased.time = 1.0f;
    // A linear blend would give exactly 0.9 here, so a larger value means the default curve has
    // moved less than a tenth of the way.
    EXPECT_GT(GlobalMapTransitionCurves::TimeScaleIn(eased, 0.1f), 0.9f);
}

TEST(GlobalMapTimesTest, UptimeIsBase64OfEightLittleEndianBytes) {
    struct Case {
        int64_t value;
        const char* text;
    };
    // The low byte comes first: 0x0102 is stored as 02 01 followed by zeros, which starts the text
    // with "AgEA". The value -1 is eight FF bytes.
    for (const Case& c : {Case{0, "AAAAAAAAAAA="}, Case{1, "AQAAAAAAAAA="}, Case{0x0102, "AgEAAAAAAAA="},
                          Case{-1, "//////////8="}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GlobalMapTimes::Encode(c.value), c.text);
        EXPECT_EQ(GlobalMapTimes::Decode(c.text), c.value);
    }
    // This number needs more than 32 bits, so a round trip that dropped the upper half would show.
    EXPECT_EQ(GlobalMapTimes::Decode(GlobalMapTimes::Encode(123456789012345)), 123456789012345);
    // Valid base64 is not enough, the length must be eight bytes: "AQAAAA==" holds four, and the
    // last text, without its padding sign, holds nine.
    for (const char* bad : {"", "AQAAAA==", "not base64!", "AQAAAAAAAAAA"}) {
        EXPECT_FALSE(GlobalMapTimes::Decode(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace zephrin
