// The whole path a desktop player takes without a mouse, from an empty data folder, with window events
// fed through the device layer: consent, main menu, level select, level 1, pause, settings, resume. Once
// by keys only, once by gamepad buttons only. The focus is steered as a player steers it: toward the
// button they want, one arrow or d-pad press at a time.
#include <gtest/gtest.h>

#include "app/device_input.h"
#include "common/player_settings.h"
#include "frontend/main_menu_controller.h"
#include "frontend/quillfin_script.h"
#include "level/loading.h"
#include "platform/host/services_system.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_system.h"
#include "support/game_fixture.h"

namespace hp::test {
namespace {

struct Device {
    bool pad;
    std::string up, down, left, right, submit, back, pause;
};
const Device kKeys{false, "Up", "Down", "Left", "Right", "Return", "Escape", "Escape"};
const Device kPad{true, "dpup", "dpdown", "dpleft", "dpright", "a", "b", "start"};

class NoMouseFlow : public ::testing::TestWithParam<Device> {
  protected:
    void SetUp() override {
        MainMenuController::selectionshow = false;
        loading::mIsFirstTime = true;
        QuillfinScript::GameStart = true;
        f.loadScene("Menu");
        devices = std::make_unique<DeviceInput>(f.engine().input(), PlayerSettings{});
    }
    void TearDown() override {
        MainMenuController::selectionshow = false;
        loading::mIsFirstTime = true;
        QuillfinScript::GameStart = true;
    }
    UiSystem& ui() { return *f.game().ui(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            devices->setSettings(PlayerSettings::read(f.game().services().prefs()));
            devices->update(1.0f / 60);
            f.frames(1);
        }
    }
    void seconds(float s) { frames(static_cast<int>(s * 60)); }
    void press(const std::string& name) {
        const Device& d = GetParam();
        InputEvent e;
        e.type = d.pad ? InputEvent::Type::ControllerButtonDown : InputEvent::Type::KeyDown;
        e.name = name;
        devices->handle(e);
        frames(1);
        e.type = d.pad ? InputEvent::Type::ControllerButtonUp : InputEvent::Type::KeyUp;
        devices->handle(e);
        frames(1);
    }
    // Presses arrows toward `path` until the focus is on it; false when it cannot be reached.
    bool focusOn(const std::string& path) {
        const Device& d = GetParam();
        auto* target = f.object(path).getComponent<UiButton>();
        if (!target) return false;
        press(d.down);  // the first press shows the focus
        for (int i = 0; i < 30; ++i) {
            UiButton* at = ui().focusedButton();
            if (at == target) return true;
            if (!at) return false;
            auto from = ui().screenRectOf(at->gameObject());
            auto to = ui().screenRectOf(target->gameObject());
            if (!from || !to) return false;
            const float dx = (to->x + to->width / 2) - (from->x + from->width / 2);
            const float dy = (to->y + to->height / 2) - (from->y + from->height / 2);  // pixels, y down
            if (std::fabs(dy) > std::fabs(dx))
                press(dy > 0 ? d.down : d.up);
            else
                press(dx > 0 ? d.right : d.left);
        }
        return false;
    }
    bool shown(const std::string& text) {
        for (auto& t : ui().visibleTexts())
            if (t == text) return true;
        return false;
    }
    void choose(const std::string& path) {
        ASSERT_TRUE(focusOn(path)) << "cannot reach " << path;
        press(GetParam().submit);
    }
    GameFixture f;
    std::unique_ptr<DeviceInput> devices;
};

TEST_P(NoMouseFlow, MenuLevelPauseSettingsAndBack) {
    const Device& d = GetParam();
    const std::string menu = "MenuUI/Mainmenu";
    seconds(1);
    ASSERT_TRUE(shown("Before you play"));
    choose("MenuUI/ConsentLayer/ConsentDialog/Card/Yes");
    EXPECT_EQ(f.game().services().prefs().getInt("setConsent", -1), 1);
    seconds(9.5f);
    ASSERT_TRUE(shown("PLAY"));
    // The main menu's settings panel, its full settings screen, and back out by the back button.
    choose(menu + "/MMPanel/SettingsButton");
    seconds(0.5f);
    choose(menu + "/SettingsPanel/Card/AllSettings");
    ASSERT_TRUE(shown("SETTINGS"));
    ASSERT_TRUE(shown("Master volume"));
    choose(menu + "/SettingsScreen/Card/General/MasterVolume/Less");
    EXPECT_EQ(f.game().services().prefs().getInt(settings_keys::kMasterVolume, -1), 90);
    EXPECT_TRUE(shown("90%"));
    press(d.back);  // the settings screen
    EXPECT_FALSE(f.object(menu + "/SettingsScreen").activeSelf());
    press(d.back);  // the settings panel
    seconds(0.5f);
    EXPECT_FALSE(f.object(menu + "/SettingsPanel").activeSelf());

    choose(menu + "/MMPanel/PlayButton");
    seconds(5.5f);
    ASSERT_TRUE(shown("SELECT A LEVEL"));
    choose(menu + "/LSPanel/Grid/Level1Button");
    seconds(11.5f);
    ASSERT_EQ(f.engine().activeSceneName(), "Level1");
    seconds(5.5f);
    choose("MyUI/IntroPanel/Window/StartButton");
    seconds(1);
    EXPECT_TRUE(f.engine().input().pointerLocked());
    EXPECT_EQ(f.engine().time().timeScale, 1);

    press(d.pause);
    ASSERT_TRUE(shown("PAUSED"));
    EXPECT_FALSE(f.engine().input().pointerLocked());
    choose("MyUI/PausePanel/Window/Settings");
    ASSERT_TRUE(shown("Captions"));
    choose("MyUI/SettingsScreen/Card/General/Captions/More");
    EXPECT_EQ(f.game().services().prefs().getInt(settings_keys::kCaptions, -1), 1);
    press(d.back);  // closes the settings screen only: still paused
    EXPECT_FALSE(f.object("MyUI/SettingsScreen").activeSelf());
    EXPECT_TRUE(shown("PAUSED"));
    EXPECT_EQ(f.engine().time().timeScale, 0);
    press(d.back);  // resumes
    seconds(0.5f);
    EXPECT_FALSE(shown("PAUSED"));
    EXPECT_EQ(f.engine().time().timeScale, 1);
    EXPECT_TRUE(f.engine().input().pointerLocked());
}

INSTANTIATE_TEST_SUITE_P(Devices, NoMouseFlow, ::testing::Values(kKeys, kPad),
                         [](const auto& info) { return info.param.pad ? "GamepadButtonsOnly" : "KeysOnly"; });

}  // namespace
}  // namespace hp::test
