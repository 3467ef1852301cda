/*
 * Feeds a car's customization behaviour items it can only partly apply, or not at all, and
 * compares both the captured log lines and the materials left on the car. The fixture spawns one
 * bare car with a single paint link on its body and four empty wheel models, and keeps raw
 * pointers to these pieces. A test opens a log capture, applies an item, filters the capture by
 * level and then reads the material back. Captures are opened just before the calls they judge,
 * because the expected lines are compared as a complete list.
 */
#include "car/CarController.h"
#include "car/customization/CustomizationBehaviour.h"
#include "car/customization/CustomizationParameter.h"
#include "data/gamedata/CustomizationRecords.h"
#include "engine/log/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/car/CarControllerTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// Keeps the order in which lines were logged and drops other levels, so comparing the result with
// a full vector also fails on an extra, repeated or reordered line of that level.
std::vector<std::string> Lines(const LogCapture& log, LogLevel level) {
    std::vector<std::string> lines;
    for (const auto& line : log.Lines()) {
        if (line.level == level) lines.push_back(line.text);
    }
    return lines;
}

CustomizationItemData Item(std::string material) {
    CustomizationItemData item;
    item.Material = std::move(material);
    return item;
}

// Leaves the type at its default; the test that applies this parameter reads it back with
// GetFloat.
CustomizationParameter Gloss(float value) {
    CustomizationParameter parameter;
    parameter.name = "_Gloss";
    parameter.value = value;
    return parameter;
}

/// A bare car with a body renderer linked for paint only, and four wheel models whose rim
/// modifiers each test sets up as it needs.
class CustomizationBehaviourTexts : public ::testing::Test {
protected:
    // None leaves the wheel without a modifier, NoLinks adds a modifier whose link list stays
    // empty, and Linked adds a modifier with one link to a renderer. The first two lead to
    // different errors, "cmm ... is null" and "links ... is null".
    enum class Rim { None, NoLinks, Linked };

    void SetUp() override {
        car_ = &cars_.Spawn();
        engine::GameObject& root = car_->gameObject();
        engine::GameObject& body = engine::GameObject::Create("Body", root.transform());
        body_ = &body.AddComponent<engine::MeshRenderer>();
        body_->sharedMaterials = {std::make_shared<engine::Material>("Factory")};
        behaviour_ = &root.AddComponent<CustomizationBehaviour>();
        // Paint is the only linked category, which is what makes the other material categories in
        // the tests count as having no link.
        behaviour_->materialsLinks = {{CategoryType::BodyPaint, engine::Ref<engine::Renderer>(body_), 0}};
        // Has to follow the assignment above: the links are taken up here, and a test that clears
        // the list calls this again to get a behaviour without links.
        behaviour_->Awake();
        NewWheels();
    }

    /// Empty wheel models in place of the car's present ones.
    void NewWheels() {
        // The order matches the wheel indexes that SetRim takes, so wheels_[i] and the car's
        // reference number i name the same wheel.
        engine::Ref<engine::Transform>* wheels[] = {&car_->FrontLeftWheelTransform, &car_->FrontRightWheelTransform,
                                                    &car_->RearLeftWheelTransform, &car_->RearRightWheelTransform};
        // Former wheel objects are not destroyed here. Only the car's references move, which is
        // enough to put rims from an earlier case out of its reach.
        for (int i = 0; i < 4; ++i) {
            wheels_[i] = &engine::GameObject::Create("Wheel" + std::to_string(i), car_->gameObject().transform());
            *wheels[i] = engine::Ref<engine::Transform>(&wheels_[i]->transform());
        }
    }

    /// Puts a rim of the given kind inside wheel `index` (0 front left, 1 front right, 2 rear
    /// left, 3 rear right); the rim's renderer, when linked.
    engine::Renderer* SetRim(int index, Rim rim) {
        if (rim == Rim::None) return nullptr;
        engine::GameObject& model = engine::GameObject::Create("Rim", wheels_[index]->transform());
        auto& modifier = model.AddComponent<CustomizationMaterialModifier>();
        // Returns after the modifier was added, unlike the None exit. Both give null, which tells
        // the caller that there is no rim material to check.
        if (rim == Rim::NoLinks) return nullptr;
        auto& renderer = model.AddComponent<engine::MeshRenderer>();
        renderer.sharedMaterials = {std::make_shared<engine::Material>("RimFactory")};
        modifier.materialLinks = {{engine::Ref<engine::Renderer>(&renderer), 0}};
        return &renderer;
    }

    CustomizationBehaviour& behaviour() { return *behaviour_; }
    // Looks the slot up on each call, so a check made after an item was applied sees the material
    // the slot holds by then.
    engine::Material& Paint() { return *body_->sharedMaterials[0]; }

private:
    // The raw pointers below refer to the car spawned from this member and to objects under it;
    // they own nothing.
    testing::BareCar cars_;
    CarController* car_ = nullptr;
    engine::MeshRenderer* body_ = nullptr;
    CustomizationBehaviour* behaviour_ = nullptr;
    engine::GameObject* wheels_[4] = {};
};

TEST_F(CustomizationBehaviourTexts, AMaterialCategoryWithoutLinksIsNamedAndTheLinkedOneStillApplies) {
    for (CategoryType category :
         {CategoryType::TintedGlass, CategoryType::FrontLights, CategoryType::BackLights, CategoryType::BodyLacquer}) {
        const int32_t type = static_cast<int32_t>(category);
        SCOPED_TRACE(CategoryTypeName(type));
        // A fresh capture for each category, as the comparison expects exactly one warning and
        // would trip over those of earlier rounds.
        LogCapture log;
        behaviour().ApplyCustomizationItem(type, Item("Other"), {}, {});
        EXPECT_EQ(Lines(log, LogLevel::Warning),
                  std::vector<std::string>{std::string("CustomizationBehaviour.ApplyMaterial: CategoryType ") +
                                           CategoryTypeName(type) + " отсутствует в materialsLinks."});
        EXPECT_EQ(Paint().name, "Factory");
    }
    // This capture stays open to the end of the test, so the last check covers the linked paint
    // and the cleared behaviour together.
    LogCapture log;
    behaviour().ApplyCustomizationItem(static_cast<int32_t>(CategoryType::BodyPaint), Item("PaintRed"), {}, {});
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(Paint().name, "PaintRed");

    // A behaviour whose links were never built stays silent.
    behaviour().materialsLinks.clear();
    behaviour().Awake();
    behaviour().ApplyCustomizationItem(static_cast<int32_t>(CategoryType::TintedGlass), Item("Other"), {}, {});
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(CustomizationBehaviourTexts, ANumberThatIsNoCategoryAndAParameterOfNoKnownTypeAreRefused) {
    // Numbers below and above the valid range take the same path: one error quoting the number,
    // and the paint stays as it was.
    for (int32_t type : {-1, 14, 99}) {
        LogCapture log;
        behaviour().ApplyCustomizationItem(type, Item("PaintRed"), {}, {});
        EXPECT_EQ(Lines(log, LogLevel::Error),
                  std::vector<std::string>{"CustomizationBehaviour.ApplyCustomizationItem: неправильный CategoryType " +
                                           std::to_string(type) + "."});
        EXPECT_EQ(Paint().name, "Factory");
    }

    CustomizationParameter odd = Gloss(0.5f);
    odd.name = "_Odd";
    // A value outside the enum's named ones; the cast keeps the 7, which the error text then
    // quotes.
    odd.type = static_cast<CustomizationParameter::ParamType>(7);
    LogCapture log;
    // The refused parameter comes first on purpose: _Gloss reaching 0.8 shows that the loop goes
    // on after it, and the new name shows that the material was swapped all the same.
    behaviour().ApplyCustomizationItem(static_cast<int32_t>(CategoryType::BodyPaint), Item("PaintRed"),
                                       {odd, Gloss(0.8f)}, {});
    EXPECT_EQ(Lines(log, LogLevel::Error),
              std::vector<std::string>{"CustomizationBehaviour.ApplyMaterial: неподдерживаемый ParamType 7."});
    EXPECT_EQ(Paint().name, "PaintRed");
    EXPECT_FLOAT_EQ(Paint().GetFloat("_Gloss"), 0.8f) << "the parameters after the refused one still apply";
    EXPECT_FALSE(Paint().HasProperty("_Odd"));
}

TEST_F(CustomizationBehaviourTexts, EachMissingRimPieceIsNamedAndTheOtherSideIsStillColoured) {
    struct Case {
        const char* name;
        CategoryType category;
        Rim left, right;
        std::vector<std::string> errors;
    };
    // Errors are listed left before right, the order in which they must be logged. In "front left
    // without links", SetRim returns null for the left wheel and a renderer for the right one, so
    // one error is expected and the right rim must still turn RimBlack.
    const Case cases[] = {
        {"front without rims", CategoryType::DiskColorFront, Rim::None, Rim::None,
         {"CustomizationBehaviour.ApplyMaterialDiskFront: cmm left is null",
          "CustomizationBehaviour.ApplyMaterialDiskFront: cmm right is null"}},
        {"front left without links", CategoryType::DiskLacquerFront, Rim::NoLinks, Rim::Linked,
         {"CustomizationBehaviour.ApplyMaterialDiskFront: links left is null"}},
        {"front right without links", CategoryType::DiskColorFront, Rim::Linked, Rim::NoLinks,
         {"CustomizationBehaviour.ApplyMaterialDiskFront: links right is null"}},
        {"rear without rims", CategoryType::DiskColorRear, Rim::None, Rim::None,
         {"CustomizationBehaviour.ApplyMaterialDiskRear: cmm left is null",
          "CustomizationBehaviour.ApplyMaterialDiskRear: cmm right is null"}},
        {"rear left without links", CategoryType::DiskLacquerRear, Rim::NoLinks, Rim::Linked,
         {"CustomizationBehaviour.ApplyMaterialDiskRear: links left is null"}},
        {"rear right without a rim", CategoryType::DiskColorRear, Rim::Linked, Rim::None,
         {"CustomizationBehaviour.ApplyMaterialDiskRear: cmm right is null"}},
        {"rear right without links", CategoryType::DiskLacquerRear, Rim::Linked, Rim::NoLinks,
         {"CustomizationBehaviour.ApplyMaterialDiskRear: links right is null"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without new wheels, a rim from the case before could still be found where this case
        // wants none.
        NewWheels();
        // Colour and lacquer categories share the wheels of their axle: 0 and 1 at the front, 2
        // and 3 at the rear.
        const bool front = c.category == CategoryType::DiskColorFront || c.category == CategoryType::DiskLacquerFront;
        engine::Renderer* left = SetRim(front ? 0 : 2, c.left);
        engine::Renderer* right = SetRim(front ? 1 : 3, c.right);
        LogCapture log;
        behaviour().ApplyCustomizationItem(static_cast<int32_t>(c.category), Item("RimBlack"), {}, {});
        EXPECT_EQ(Lines(log, LogLevel::Error), c.errors);
        for (engine::Renderer* rim : {left, right}) {
            if (rim == nullptr) continue;
            const engine::Material& material = *rim->sharedMaterials[0];
            EXPECT_EQ(material.name, "RimBlack");
            // The item is applied without parameters, so the mask value and the keyword below come
            // from the disk path itself.
            EXPECT_FLOAT_EQ(material.GetFloat("_UseColorMask"), 1.0f);
            EXPECT_TRUE(material.IsKeywordEnabled("USE_NORMAL_MAP"));
        }
    }
}

}  // namespace
}  // namespace zephrin
