/*
 * Checks the car template and ghost settings, both the assets in the source tree and small texts
 * written here. The shipped tests join two sources: the catalogue gives each tire a set of
 * indices, and the database holds the curve lists they point into, found by name through
 * kTireCurveFields. The text tests feed FromText broken or minimal input and compare the result
 * with the log. The curve lists are held by shared pointers, and the last database test relies on
 * that to show that a context sees the same lists.
 */
#include "data/settings_records/CarTemplateDatabase.h"
#include "data/settings_records/Ghosts.h"
#include "engine/log/Log.h"
#include "engine/storage/Resources.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zephrin {
namespace {

using engine::AnimationCurve;
using engine::LogCapture;
using engine::LogLevel;
using Json = nlohmann::json;

// Finds a curve list by its field name by walking kTireCurveFields, whose entries pair a name with
// a pointer to the member. The reference is valid as long as some owner, normally db, keeps the
// list alive.
const std::vector<engine::AnimationCurve>& List(const CarTemplateDatabase& db, std::string_view name) {
    for (const auto& field : CarTemplateDatabase::kTireCurveFields) {
        if (field.name == name)
            return *(db.*field.list);
    }
    // ADD_FAILURE is used because a fatal assertion cannot be placed in a function that returns a
    // value. The static empty list gives the caller a valid reference, though calling at() on it
    // throws.
    ADD_FAILURE() << "no curve list " << name;
    static const std::vector<engine::AnimationCurve> none;
    return none;
}

void ExpectAllCurveListsEmpty(const CarTemplateDatabase& db) {
    for (const auto& field : CarTemplateDatabase::kTireCurveFields) {
        // A default list is an empty list, not a null pointer. This is asserted first because the
        // next line goes through the pointer; a failure leaves this helper but not the calling
        // test.
        ASSERT_NE(db.*field.list, nullptr) << field.name;
        EXPECT_TRUE((db.*field.list)->empty()) << field.name;
    }
}

// Points the resource root at the shipped assets for one test and clears it afterwards, as the
// root is shared by the whole process.
class ShippedAssets : public ::testing::Test {
protected:
    void SetUp() override { engine::Resources::SetRoot(ZEPHRIN_SOURCE_DIR "/assets"); }
    void TearDown() override { engine::Resources::SetRoot({}); }

    /// The catalogue items of one schema, keyed by item key.
    static std::vector<std::pair<std::string, Json>> CatalogueItems(std::string_view schema) {
        std::vector<std::pair<std::string, Json>> items;
        // Catalogue returns a reference to a static object, so the items view stays valid for the
        // whole loop.
        for (const auto& [key, item] : Catalogue().items()) {
            // The object check has to come first, as value() throws when called on JSON that is
            // not an object.
            if (item.is_object() && item.value("_qvxSchema", "") == schema)
                items.emplace_back(key, item);
        }
        return items;
    }

private:
    static const Json& Catalogue() {
        // Parsed once, on the first call, and kept for later tests. That call must come while the
        // root is set. If the text cannot be loaded, the failure is reported in that first test
        // only, and later ones see an empty object.
        static const Json catalogue = [] {
            const auto text = engine::Resources::LoadText("DB/qvx_data_enc");
            EXPECT_TRUE(text.has_value());
            return text ? Json::parse(*text) : Json::object();
        }();
        return catalogue;
    }
};

TEST_F(ShippedAssets, LoadWithoutAnyLogLine) {
    // The capture has to exist before the two loads. Lines of whatever level count as failures,
    // and each is reported with its own text.
    LogCapture log;
    const auto db = CarTemplateDatabase::Load();
    const auto ghosts = Ghosts::Load();
    for (const auto& line : log.Lines()) ADD_FAILURE() << line.text;
    EXPECT_FALSE(db.cars.empty());
    EXPECT_FALSE(db.trafficCars.empty());
    for (const auto& field : CarTemplateDatabase::kTireCurveFields) {
        EXPECT_FALSE((db.*field.list)->empty()) << field.name;
    }
    EXPECT_FALSE(ghosts.items.empty());  // the built-in tandem recordings
}

// Each curve index of a tire record, with the list it indexes.
constexpr std::pair<const char*, const char*> kTireIndexFields[] = {
    {"ExtremumSlipForwardIndex", "tiresExtremumSlipForward"},
    {"AsymptoteSlipForwardIndex", "tiresAsymptoteSlipForward"},
    {"ExtremumSlipSidewaysIndex", "tiresExtremumSlipSideways"},
    {"AsymptoteValueForwardIndex", "tiresAsymptoteValueForward"},
    {"StifnessForwardIndex", "tiresStifnessForward"},
    {"AsymptoteValueSidewaysIndex", "tiresAsymptoteValueSideways"},
    {"StifnessSidewaysIndex", "tiresStifnessSideways"},
    {"MassForwardIndex", "tiresMassForward"},
    {"MassSidewaysIndex", "tiresMassSideways"},
    {"ExtremumValueForward", "tiresExtremumValueForward"},
    {"ExtremumValueSideways", "tiresExtremumValueSideways"},
    {"AsymptoteSlipSideways", "tiresAsymptoteSlipSideways"},
};

TEST_F(ShippedAssets, EveryCurveIndexOfACatalogueTireExists) {
    const auto db = CarTemplateDatabase::Load();
    const auto tires = CatalogueItems("Tire");
    // Keeps the loops below from passing with no tires to look at.
    EXPECT_GE(tires.size(), 3u);
    for (const auto& [key, tire] : tires) {
        // The last three fields in the table have no Index in their names but hold list indices
        // like the rest.
        for (const auto& [indexField, listName] : kTireIndexFields) {
            SCOPED_TRACE(key + "." + indexField);
            // The contains check comes first because operator[] on a const JSON object requires
            // the key to exist. A fatal assertion stops the test before get<int> can run on a
            // missing or non-integer value.
            ASSERT_TRUE(tire.contains(indexField) && tire[indexField].is_number_integer());
            const int index = tire[indexField].get<int>();
            EXPECT_GE(index, 0);
            // The index is zero-based, so a list of 3 curves accepts 0, 1 and 2.
            EXPECT_LT(index, static_cast<int>(List(db, listName).size()));
        }
    }
}

TEST_F(ShippedAssets, EveryCatalogueCarNamesAListedTemplateWithItsOwnData) {
    const auto db = CarTemplateDatabase::Load();
    for (const auto& [key, car] : CatalogueItems("Car")) {
        // A car without a template name is looked up as an empty string, so it is reported by its
        // key instead of being skipped.
        const std::string name = car.value("TemplateName", "");
        EXPECT_NE(std::find(db.cars.begin(), db.cars.end(), name), db.cars.end()) << key << " needs " << name;
    }
    // The check also runs the other way: each listed template needs a text of its own under Cars,
    // whether or not a catalogue car uses it.
    for (const auto& name : db.cars) {
        EXPECT_TRUE(engine::Resources::LoadText("Cars/" + name).has_value()) << name;
    }
}

/// The curves of one shipped tire, as a wheel would be handed them.
struct TireUnderTest {
    std::string key;
    std::map<std::string, AnimationCurve> curves;
    // The map's at() throws for a list name that was not filled in, so a mistyped name fails the
    // test instead of giving an empty curve.
    float At(const char* list, float slip) const { return curves.at(list).Evaluate(slip); }
};

// Up the range (street, sport, racing) grip rises and the slide after the peak gets harsher; every
// tire peaks before it settles, and the wheel keeps a positive mass at any slip.
TEST_F(ShippedAssets, TiresGripMoreAndFallOffHarderUpTheRange) {
    const auto db = CarTemplateDatabase::Load();
    std::vector<TireUnderTest> range;
    const auto tires = CatalogueItems("Tire");
    // The order matters: each tire is later compared with the one before it in this list.
    for (const char* key : {"TireStreet", "TireSport", "TireRacing"}) {
        TireUnderTest tire{key, {}};
        for (const auto& [k, item] : tires) {
            if (k != key)
                continue;
            for (const auto& [indexField, listName] : kTireIndexFields) {
                // Copies the curve out of its list. The at() call throws on an index past the end
                // instead of reading outside the list.
                tire.curves[listName] = List(db, listName).at(item[indexField].get<size_t>());
            }
        }
        // One curve for each of the 12 table entries. A key absent from the catalogue leaves the
        // map empty and stops here, before the comparisons look up curves by name.
        ASSERT_EQ(tire.curves.size(), 12u) << key;
        range.push_back(std::move(tire));
    }
    // The rules are checked at four slips because the values are curves: two tires could be in the
    // right order at one slip and swapped at another.
    for (const float slip : {0.0f, 0.3f, 1.0f, 2.5f}) {
        SCOPED_TRACE(::testing::Message() << "slip " << slip);
        for (size_t i = 0; i < range.size(); ++i) {
            const TireUnderTest& t = range[i];
            // The peak must lie at a smaller slip than the point where grip settles, both forward
            // and sideways.
            EXPECT_GT(t.At("tiresAsymptoteSlipForward", slip), t.At("tiresExtremumSlipForward", slip))
                << t.key;
            EXPECT_GT(t.At("tiresAsymptoteSlipSideways", slip), t.At("tiresExtremumSlipSideways", slip))
                << t.key;
            // The forward and sideways parts are added, and the sum must be above 0.2 and at most
            // 1.0.
            const float mass = t.At("tiresMassForward", slip) + t.At("tiresMassSideways", slip);
            EXPECT_GT(mass, 0.2f) << t.key;
            EXPECT_LE(mass, 1.0f) << t.key;
            // The first tire has no softer neighbour. From here on, tire i is compared with tire i
            // - 1.
            if (i == 0)
                continue;
            const TireUnderTest& softer = range[i - 1];
            for (const char* peak : {"tiresExtremumValueForward", "tiresExtremumValueSideways"}) {
                EXPECT_GT(t.At(peak, slip), softer.At(peak, slip)) << t.key << " " << peak;
            }
            // The share of peak grip left once the tire slides; a lower share is a harsher fall.
            // With a peak of 2 and a settled value of 1.5 it is 0.75; a tire with a peak of 2.5
            // and the same settled value gives 0.6 and counts as harsher.
            const auto settle = [slip](const TireUnderTest& x, const char* asymptote, const char* peak) {
                return x.At(asymptote, slip) / x.At(peak, slip);
            };
            EXPECT_LT(settle(t, "tiresAsymptoteValueSideways", "tiresExtremumValueSideways"),
                      settle(softer, "tiresAsymptoteValueSideways", "tiresExtremumValueSideways"))
                << t.key;
            EXPECT_LT(settle(t, "tiresAsymptoteValueForward", "tiresExtremumValueForward"),
                      settle(softer, "tiresAsymptoteValueForward", "tiresExtremumValueForward"))
                << t.key;
        }
    }
}

// A broken text and the error it must log, used for both the car templates and the ghosts. The
// error is looked for as a part of a line, so some cases leave out its beginning or end.
struct MalformedCase {
    const char* label;
    const char* text;
    const char* error;
};

// Every field-level case also carries a good "trafficCars", which must load regardless.
TEST(CarTemplateDatabase, MalformedAssetIsLoggedAndKeepsTheEmptyDefaults) {
    // A single bad element rejects its whole field: one number among the car names drops the good
    // name too, and a bad second curve drops the first. Keys in a curve must all have two numbers
    // or all four. The values 1e39 and -1e40 are valid JSON and finite as doubles but exceed the
    // float range of about 3.4e38, so they are refused as well.
    const MalformedCase cases[] = {
        {"not JSON", R"({"cars": [)", "CarTemplateDatabase.Load: the text is not valid JSON"},
        {"not an object", R"([1, 2])",
         "CarTemplateDatabase.Load: test asset is not an object; the defaults are used"},
        {"cars not a list", R"({"cars": "Kestrel", "trafficCars": ["Van"]})",
         "CarTemplateDatabase.Load: test asset: cars has the wrong type; the default is kept"},
        {"a car name not text", R"({"cars": ["Kestrel", 3], "trafficCars": ["Van"]})",
         "test asset: cars has the wrong type"},
        {"curve list not a list", R"({"tiresMassForward": {"0": [[0, 1]]}, "trafficCars": ["Van"]})",
         "test asset: tiresMassForward has the wrong type"},
        {"second curve has a short key", R"({"tiresMassForward": [[[0, 1]], [[0]]], "trafficCars": ["Van"]})",
         "test asset: tiresMassForward has the wrong type"},
        {"mixed key widths", R"({"tiresStifnessSideways": [[[0, 1], [1, 2, 0, 0]]], "trafficCars": ["Van"]})",
         "test asset: tiresStifnessSideways has the wrong type"},
        {"empty curve", R"({"tiresExtremumValueForward": [[]], "trafficCars": ["Van"]})",
         "test asset: tiresExtremumValueForward has the wrong type"},
        {"value not finite as a float",
         R"({"tiresAsymptoteSlipSideways": [[[0, 1e39]]], "trafficCars": ["Van"]})",
         "test asset: tiresAsymptoteSlipSideways has the wrong type"},
        {"time not finite as a float", R"({"tiresMassSideways": [[[-1e40, 1]]], "trafficCars": ["Van"]})",
         "test asset: tiresMassSideways has the wrong type"},
        {"time as text", R"({"tiresMassSideways": [[["0", 1]]], "trafficCars": ["Van"]})",
         "test asset: tiresMassSideways has the wrong type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new capture for each case, so that the count below covers this text alone.
        LogCapture log;
        const auto db = CarTemplateDatabase::FromText(c.text, "test asset");
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error));
        // Exactly one error: a bad field is reported once, and the good field beside it adds
        // nothing.
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(db.cars.empty());
        ExpectAllCurveListsEmpty(db);
        // Van appears just in the field-level texts, so finding it tells whether the traffic list
        // should have loaded. The two whole-document cases expect that list to be empty.
        const bool fieldLevel = std::string_view(c.text).find("Van") != std::string_view::npos;
        EXPECT_EQ(db.trafficCars, fieldLevel ? std::vector<std::string>{"Van"} : std::vector<std::string>{});
    }

    LogCapture missing;
    const auto db = CarTemplateDatabase::Load("Settings/NoSuchAsset");
    EXPECT_TRUE(missing.Has(
        LogLevel::Error, "CarTemplateDatabase.Load: Settings/NoSuchAsset not found; the defaults are used"));
    // A missing asset also yields usable empty lists, not null pointers.
    ExpectAllCurveListsEmpty(db);
}

// Points take smooth tangents, as the cars' own tire curves do; full keys keep what is written.
TEST(CarTemplateDatabase, CurvePointsAreSmoothedAndFullKeysKeepTheirTangents) {
    LogCapture log;
    // A key of two numbers is time and value. A key of four adds the in and out tangents.
    const auto db = CarTemplateDatabase::FromText(R"({
        "tiresMassForward": [[[0, 0], [1, 1], [2, 4]]],
        "tiresMassSideways": [[[0, 0, 0, 0], [1, 1, 5, -5]]]
    })",
                                                  "test asset");
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    AnimationCurve smoothed{{0, 0}, {1, 1}, {2, 4}};
    smoothed.SmoothTangents();
    ASSERT_EQ(db.tiresMassForward->size(), 1u);
    // Sampled between the keys, in both segments. At the keys themselves the curve gives the key's
    // value whatever the tangents are, so the smoothing would not show.
    for (const float t : {0.25f, 0.5f, 1.5f})
        EXPECT_FLOAT_EQ(db.tiresMassForward->at(0).Evaluate(t), smoothed.Evaluate(t));
    ASSERT_EQ(db.tiresMassSideways->size(), 1u);
    // The tangents 5 and -5 differ from each other and from what smoothing could give both sides,
    // so a swap or an overwrite is caught.
    EXPECT_EQ(db.tiresMassSideways->at(0)[1], engine::Keyframe(1, 1, 5, -5));
}

TEST(CarTemplateDatabase, ContextGetsEachListSharedNotCloned) {
    // List i holds one flat curve of value i, so crossed wiring shows as well as copying.
    Json asset = Json::object();
    // List 3, for example, becomes [[[0, 3]]]: one list, holding one curve, holding one key at
    // time 0 with value 3.
    for (size_t i = 0; i < CarTemplateDatabase::kTireCurveFields.size(); ++i) {
        Json curve = Json::array();
        curve.push_back(Json::array({0, static_cast<int>(i)}));
        Json list = Json::array();
        list.push_back(curve);
        asset[std::string(CarTemplateDatabase::kTireCurveFields[i].name)] = list;
    }
    const auto db = CarTemplateDatabase::FromText(asset.dump(), "test asset");
    const TireCurveLists handed = db.TireCurves();
    // The rows must stand in the order of kTireCurveFields, because the loop below pairs the two
    // by index; it compares the names first to catch a row out of place.
    const std::pair<const char*, const TireCurveList*> byName[] = {
        {"tiresAsymptoteSlipForward", &handed.tiresAsymptoteSlipForward},
        {"tiresExtremumSlipSideways", &handed.tiresExtremumSlipSideways},
        {"tiresAsymptoteValueForward", &handed.tiresAsymptoteValueForward},
        {"tiresStifnessForward", &handed.tiresStifnessForward},
        {"tiresAsymptoteValueSideways", &handed.tiresAsymptoteValueSideways},
        {"tiresStifnessSideways", &handed.tiresStifnessSideways},
        {"tiresMassForward", &handed.tiresMassForward},
        {"tiresMassSideways", &handed.tiresMassSideways},
        {"tiresExtremumSlipForward", &handed.tiresExtremumSlipForward},
        {"tiresExtremumValueForward", &handed.tiresExtremumValueForward},
        {"tiresExtremumValueSideways", &handed.tiresExtremumValueSideways},
        {"tiresAsymptoteSlipSideways", &handed.tiresAsymptoteSlipSideways},
    };
    for (size_t i = 0; i < std::size(byName); ++i) {
        const auto& [name, list] = byName[i];
        SCOPED_TRACE(name);
        EXPECT_EQ(CarTemplateDatabase::kTireCurveFields[i].name, name);
        // Compares the addresses, since equal contents would also be true of a copy.
        EXPECT_EQ(list->get(), (db.*CarTemplateDatabase::kTireCurveFields[i].list).get());
        ASSERT_EQ((*list)->size(), 1u);
        // The value tells which list this is: the entry at index i must evaluate to i.
        EXPECT_FLOAT_EQ((*list)->front().Evaluate(0), static_cast<float>(i));
    }
    // The database is const, but that protects the pointer and not the list behind it, so the push
    // is allowed. The handed list had one curve and must now show two.
    db.tiresMassSideways->push_back(AnimationCurve::Constant(0, 1, 9));
    EXPECT_EQ(handed.tiresMassSideways->size(), 2u);
}

TEST(Ghosts, AssetNamesTheRecordingsAndBadFormsKeepAnEmptyList) {
    const auto loaded = Ghosts::FromText(R"({"items": ["tandem_1", "tandem_2"]})", "test asset");
    EXPECT_EQ(loaded.items, (std::vector<std::string>{"tandem_1", "tandem_2"}));

    // The ghosts follow the same rules as the car templates: one bad item empties the whole list,
    // and the message names the field.
    const MalformedCase cases[] = {
        {"not JSON", "{", "Ghosts.Load: the text is not valid JSON"},
        {"not an object", R"(["tandem_1"])",
         "Ghosts.Load: test asset is not an object; the defaults are used"},
        {"items not a list", R"({"items": "tandem_1"})",
         "Ghosts.Load: test asset: items has the wrong type; the default is kept"},
        {"an item not text", R"({"items": ["tandem_1", 2]})",
         "Ghosts.Load: test asset: items has the wrong type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        LogCapture log;
        EXPECT_TRUE(Ghosts::FromText(c.text, "test asset").items.empty());
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error));
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    }
    LogCapture missing;
    // The returned ghosts are not needed; this part checks only the logged message.
    Ghosts::Load("Settings/NoSuchAsset");
    EXPECT_TRUE(
        missing.Has(LogLevel::Error, "Ghosts.Load: Settings/NoSuchAsset not found; the defaults are used"));
}

}  // namespace
}  // namespace zephrin
