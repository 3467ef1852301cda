/*
 * Checks how StateMenu swaps the car on show when another slot is chosen, and when the draw
 * distance setting reaches the road. The fixture gives the player three slots and installs the
 * tires of slot 0 as a starting point. The swap tests spawn a car in a known pose, call SwitchSlot
 * and look at which car is left. SwitchSlot's second argument says whether the swap starts from
 * the preview.
 */
#include "MenuTestSupport.h"

#include "engine/log/Log.h"
#include "engine/scene/Transform.h"

namespace zephrin {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::Quaternion;
using engine::Vector3;
using testing::MenuFixture;

class MenuCar : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        AddPlayer({{"CarA", "TemplateA"}, {"CarB", "TemplateB"}, {"CarC", ""}});
        // Gives the tire checks a known start: TireCarA must still be installed after a refused
        // switch, and TireCarB after a successful one.
        TiresManager::SyncInstalledTire(*context.PlayerData->CarSlots[0]);
    }

    engine::Ref<CarController> Spawn(const char* templateName, Vector3 position, Quaternion rotation) {
        engine::Ref<AICarController> ai;
        return StateMenu::SpawnMenuCar(context.CarTemplates[templateName], position, rotation, ai);
    }

    // Position and rotation both differ from zero, so a new car that did not take over the old
    // one's pose would fail the comparison.
    const Vector3 pose{12.0f, 1.0f, -4.0f};
    const Quaternion turn = Quaternion::Euler(Vector3(0.0f, 35.0f, 0.0f));
};

TEST_F(MenuCar, SwitchingSlotsSwapsTheCarInTheSamePoseAndLaunchesIt) {
    context.PlayerCar = Spawn("TemplateA", pose, turn);
    engine::Ref<CarController> old = context.PlayerCar;
    ASSERT_TRUE(StateMenu::SwitchSlot(1, false));
    CarController* car = context.PlayerCar.Get();
    ASSERT_NE(car, nullptr);
    // The pose is compared before the frame runs, because the launched car then moves away from
    // it.
    EXPECT_EQ(car->transform().position(), pose);
    EXPECT_LT(Quaternion::Angle(car->transform().rotation(), turn), 0.01f);
    world().Frame();

    EXPECT_FALSE(old) << "the car on show is destroyed";
    EXPECT_EQ(car->gameObject().name().rfind("TemplateB", 0), 0u);
    ASSERT_TRUE(car->Rigid);
    EXPECT_NEAR(car->Rigid->velocity().magnitude(), 25.0f, 0.01f);
    // For unit vectors a dot product above 0.999 means less than about 2.6 degrees between the
    // velocity and the direction the car faces.
    EXPECT_GT(Vector3::Dot(car->Rigid->velocity().normalized(), turn * Vector3::forward), 0.999f);
    EXPECT_TRUE(car->IsInLaunchWindow());
    EXPECT_TRUE(car->AIController) << "the menu car is AI-driven";
    EXPECT_EQ(context.PlayerData->CurrentCarSlotIndex(), 1);
    EXPECT_EQ(TiresManager::InstalledTireId(), "TireCarB");
}

TEST_F(MenuCar, ACarWithoutATemplateIsLoggedAndNothingChanges) {
    context.PlayerCar = Spawn("TemplateA", pose, turn);
    engine::Ref<CarController> shown = context.PlayerCar;
    LogCapture log;
    EXPECT_FALSE(StateMenu::SwitchSlot(2, false));
    EXPECT_TRUE(log.Has(LogLevel::Error, "Menu.SwitchSlot: key not found CarC"));
    world().Frame();
    EXPECT_TRUE(shown);
    EXPECT_EQ(context.PlayerCar.Get(), shown.Get());
    EXPECT_EQ(context.PlayerData->CurrentCarSlotIndex(), 0);
    EXPECT_EQ(TiresManager::InstalledTireId(), "TireCarA");
}

TEST_F(MenuCar, FromThePreviewThePreviewCarIsReplacedAndAtMostOneCarIsOnShow) {
    struct Case {
        bool previewShown;
        const char* label;
    };
    for (const Case c : {Case{true, "preview shown"}, Case{false, "no preview: the player car is replaced"}}) {
        // Both cases start from a new menu, so the slot and car left by the first cannot decide
        // the second.
        FreshMenu();
        engine::Ref<CarController> replaced = Spawn("TemplateA", pose, turn);
        if (c.previewShown) {
            context.PreviewCar = replaced;
            context.PlayerCar = {};
        } else {
            context.PreviewCar = {};
            context.PlayerCar = replaced;
        }
        ASSERT_TRUE(StateMenu::SwitchSlot(1, true)) << c.label;
        ASSERT_TRUE(context.PlayerCar) << c.label;
        EXPECT_EQ(context.PlayerCar->transform().position(), pose) << c.label;
        EXPECT_FALSE(context.PreviewCar) << c.label;
        world().Frame();
        EXPECT_FALSE(replaced) << c.label;
    }
}

TEST_F(MenuCar, TheDrawDistanceSettingReachesTheRoadOnlyWhileTheMenuIsActive) {
    engine::LevelGenerator& generator = AddRoad();
    auto scramble = [&generator] {
        // 99 is a marker that differs from the expected 3, 8 and 2: where it survives, the handler
        // did not write.
        generator.generateAhead = 99;
        generator.maxSegments = 99;
        generator.activeAhead = 99;
    };
    StateMenu::Activate(false);
    scramble();
    Send(DataType::Settings_DrawDistance);
    EXPECT_EQ(generator.generateAhead, 3);
    EXPECT_EQ(generator.maxSegments, 8);
    EXPECT_EQ(generator.activeAhead, 2);

    StateMenu::StartRace();
    scramble();
    Send(DataType::Settings_DrawDistance);
    EXPECT_EQ(generator.generateAhead, 99) << "the race machine has its own handler";
}

}  // namespace
}  // namespace zephrin
