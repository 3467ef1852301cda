/*
 * Reads typed fields from parsed JSON through nested readers and checks both the values and the
 * log. A field of the wrong kind keeps the caller's value and logs one error with its full path,
 * while an absent field keeps it silently. Each target variable is therefore filled beforehand
 * with a value that the JSON doesn't contain.
 */
#include "core/utils/JsonFieldReader.h"

#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using engine::LogLevel;
using Json = JsonFieldReader::Json;

enum class Drive { Front, Rear };

/// Every field kind with a value that does not fit: the default stays and one line names the field
/// under its owner, key and path.
TEST(JsonFieldReaderTest, FieldsThatDoNotFitKeepTheirDefaultsAndAreLogged) {
    Json root = Json::parse(R"({"body": {"mass": "heavy", "broken": true, "size": [1, 2], "gears": [],
                                "names": ["a", 1], "drive": "Sideways", "huge": 1e300}, "flat": 3})");
    // JSON text has no way to write NaN, so this value is put into the parsed tree directly.
    root["body"]["nan"] = {1.0, 2.0, std::numeric_limits<double>::quiet_NaN()};
    engine::LogCapture log;
    // The root has an empty path, so the logged paths begin with the first child's name, as in
    // body.mass.
    const JsonFieldReader reader("Owner.Parse", "Odd", root, "");
    const JsonFieldReader body = reader.Child("body");
    float mass = 1.0f;
    bool broken = false;
    engine::Vector3 size{4.0f, 5.0f, 6.0f};
    engine::Vector3 nan{7.0f, 8.0f, 9.0f};
    std::vector<float> gears{3.0f};
    std::vector<std::string> names{"x"};
    Drive drive = Drive::Rear;
    body.Read("mass", mass);
    // The targets are crossed on purpose: a flag is read as a number here, and a text as a flag on
    // the next line.
    body.Read("broken", mass);
    body.Read("mass", broken);
    // Two numbers don't make a vector, and none of its components may be overwritten, not even the
    // first two.
    body.Read("size", size);
    body.Read("nan", nan);
    // An empty list of numbers counts as not valid, unlike an empty list of strings, which the
    // next test accepts.
    body.Read("gears", gears);
    // One item of the wrong kind rejects the whole list; the valid "a" isn't kept either.
    body.Read("names", names);
    body.ReadEnum("drive", drive, {{"Front", Drive::Front}, {"Rear", Drive::Rear}});
    float huge = 5.0f;
    body.Read("huge", huge);  // would be infinite as a float
    float missing = 2.0f;
    // The value under flat is a number, so it can't act as a child object. The error names flat
    // itself, and the read of mass from it adds no second line.
    reader.Child("flat").Read("mass", missing);

    EXPECT_FLOAT_EQ(mass, 1.0f);
    EXPECT_FALSE(broken);
    EXPECT_EQ(size, (engine::Vector3{4.0f, 5.0f, 6.0f}));
    EXPECT_EQ(nan, (engine::Vector3{7.0f, 8.0f, 9.0f}));
    EXPECT_EQ(gears, std::vector<float>{3.0f});
    EXPECT_EQ(names, std::vector<std::string>{"x"});
    EXPECT_EQ(drive, Drive::Rear);
    EXPECT_FLOAT_EQ(huge, 5.0f);
    EXPECT_FLOAT_EQ(missing, 2.0f);
    for (const char* field : {"body.mass", "body.broken", "body.size", "body.nan", "body.gears", "body.names",
                              "body.drive", "body.huge", "flat"}) {
        EXPECT_TRUE(log.Has(LogLevel::Error, std::string("Owner.Parse: Odd: ") + field +
                                                 " is not valid; the default is kept."))
            << field;
    }
    // Nine different paths are logged, and body.mass twice, which makes ten.
    EXPECT_EQ(log.Count(LogLevel::Error), 10u) << "body.mass once as a number and once as a flag";
}

TEST(JsonFieldReaderTest, FittingFieldsAreReadAndMissingOnesAreSilent) {
    const Json root = Json::parse(R"({"a": {"b": {"mass": 2.5, "on": true, "at": [1, 2, 3], "gears": [3.5, 2],
                                      "names": [], "drive": "Front"}}, "boxes": [{"size": "big"}]})");
    engine::LogCapture log;
    const JsonFieldReader reader("Owner.Parse", "Fine", root, "");
    const JsonFieldReader b = reader.Child("a").Child("b");
    float mass = 0.0f;
    bool on = false;
    engine::Vector3 at;
    std::vector<float> gears;
    // Starts with an entry to show that an empty list in the JSON replaces the old content.
    std::vector<std::string> names{"x"};
    Drive drive = Drive::Rear;
    float untouched = 7.0f;
    b.Read("mass", mass);
    b.Read("on", on);
    b.Read("at", at);
    b.Read("gears", gears);
    b.Read("names", names);
    b.ReadEnum("drive", drive, {{"Front", Drive::Front}, {"Rear", Drive::Rear}});
    b.Read("absent", untouched);
    // A child that is absent still gives a usable reader, whose reads leave their targets alone
    // without logging.
    reader.Child("absent").Read("mass", untouched);

    EXPECT_FLOAT_EQ(mass, 2.5f);
    EXPECT_TRUE(on);
    EXPECT_EQ(at, (engine::Vector3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(gears, (std::vector<float>{3.5f, 2.0f}));
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(drive, Drive::Front);
    EXPECT_FLOAT_EQ(untouched, 7.0f);
    EXPECT_TRUE(b.Has("mass"));
    EXPECT_FALSE(b.Has("absent"));
    // Must come before the faulty item below, which adds an error to the same capture.
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);

    // An item of a list logs under the list's name.
    reader.Item("boxes", root["boxes"][0]).Read("size", at);
    EXPECT_TRUE(log.Has(LogLevel::Error, "Owner.Parse: Fine: boxes.size is not valid; the default is kept."));
}

}  // namespace
}  // namespace zephrin
