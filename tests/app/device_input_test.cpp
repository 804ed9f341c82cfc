// The window's events through the device layer into the input layer, with the player's settings from a
// real store: bindings and rebinding, mouse and pad look, dead zone, menu navigation, the device in use.
#include "app/device_input.h"

#include <gtest/gtest.h>

#include "common/player_settings.h"
#include "platform/store/prefs_store.h"
#include "support/temp_folder.h"

namespace hp {
namespace {

InputEvent key(const std::string& name, bool down) {
    InputEvent e;
    e.type = down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
    e.name = name;
    return e;
}
InputEvent pad(const std::string& name, bool down) {
    InputEvent e;
    e.type = down ? InputEvent::Type::ControllerButtonDown : InputEvent::Type::ControllerButtonUp;
    e.name = name;
    return e;
}
InputEvent axis(const std::string& name, float value) {
    InputEvent e;
    e.type = InputEvent::Type::ControllerAxis;
    e.name = name;
    e.value = value;
    return e;
}
InputEvent mouseMove(Vec2 delta) {
    InputEvent e;
    e.type = InputEvent::Type::MouseMove;
    e.position = {500, 300};
    e.delta = delta;
    return e;
}

struct Devices {
    Input input;
    DeviceInput devices{input, PlayerSettings{}};
    void send(const InputEvent& e) { devices.handle(e); }
    void frame(float dt = 1.0f / 60) {
        devices.update(dt);
        input.beginFrame();
    }
};

TEST(DeviceInput, KeysPressTheActionsTheyAreBoundTo) {
    Devices d;
    d.send(key("E", true));
    d.frame();
    EXPECT_TRUE(d.input.getButtonDown("Fire1"));
    d.send(key("E", false));
    d.frame();
    EXPECT_TRUE(d.input.getButtonUp("Fire1"));
    // Two keys of one action: it stays held until both are let go.
    d.send(key("Left Shift", true));
    d.send(key("Right Shift", true));
    d.send(key("Left Shift", false));
    d.frame();
    EXPECT_TRUE(d.input.getButton("Run"));
    d.send(key("Right Shift", false));
    d.frame();
    EXPECT_FALSE(d.input.getButton("Run"));
    // Movement keys and arrows feed the axes.
    d.send(key("W", true));
    d.send(key("Left", true));
    d.frame();
    EXPECT_FLOAT_EQ(d.input.getAxis("Vertical"), 1);
    EXPECT_FLOAT_EQ(d.input.getAxis("Horizontal"), -1);
}

// A windowed run driven by a runner script holds the movement axes itself: idle keys and an idle stick
// leave them alone, and a key the player presses and lets go takes over and then lets go.
TEST(DeviceInput, IdleKeysLeaveAnAxisHeldByAScriptAlone) {
    Devices d;
    d.input.setAxis("Vertical", 1);
    d.input.setAxis("Horizontal", -0.5f);
    for (int i = 0; i < 3; ++i) d.frame();
    EXPECT_FLOAT_EQ(d.input.getAxis("Vertical"), 1);
    EXPECT_FLOAT_EQ(d.input.getAxis("Horizontal"), -0.5f);
    d.send(key("S", true));
    d.frame();
    EXPECT_FLOAT_EQ(d.input.getAxis("Vertical"), -1);
    d.send(key("S", false));
    d.frame();
    EXPECT_FLOAT_EQ(d.input.getAxis("Vertical"), 0);
    EXPECT_FLOAT_EQ(d.input.getAxis("Horizontal"), -0.5f);
}

TEST(DeviceInput, ARebindingMovesTheActionToTheNewKeyAndLetsGoOfHeldOnes) {
    Devices d;
    d.send(key("E", true));
    d.frame();
    ASSERT_TRUE(d.input.getButton("Fire1"));
    PlayerSettings s;
    s.binding("Fire1")->key = "G";
    d.devices.setSettings(s);
    d.frame();
    EXPECT_FALSE(d.input.getButton("Fire1"));  // not stuck down under the old key
    d.send(key("E", false));
    d.send(key("E", true));
    d.frame();
    EXPECT_FALSE(d.input.getButton("Fire1"));
    d.send(key("G", true));
    d.frame();
    EXPECT_TRUE(d.input.getButtonDown("Fire1"));
    EXPECT_EQ(d.input.keysPressed(), std::vector<std::string>{"G"});
}

TEST(DeviceInput, MouseMotionLooksOnlyWhileThePointerIsLocked) {
    Devices d;
    d.send(mouseMove({40, 10}));
    d.frame();
    EXPECT_FLOAT_EQ(d.input.getAxis("Mouse X"), 0);
    d.input.setPointerLocked(true);
    d.send(mouseMove({40, 10}));
    d.frame();
    EXPECT_FLOAT_EQ(d.input.getAxis("Mouse X"), 40 * 0.1f);   // default sensitivity 5 steps: 0.1 per pixel
    EXPECT_FLOAT_EQ(d.input.getAxis("Mouse Y"), -10 * 0.1f);  // down on the screen looks down
    PlayerSettings s;
    s.mouse.sensitivity = 10;
    s.mouse.invertY = true;
    d.devices.setSettings(s);
    d.send(mouseMove({40, 10}));
    d.frame();
    EXPECT_FLOAT_EQ(d.input.getAxis("Mouse X"), 40 * 0.2f);
    EXPECT_FLOAT_EQ(d.input.getAxis("Mouse Y"), 10 * 0.2f);
}

TEST(DeviceInput, PadSticksHonourTheDeadZoneSensitivityAndInvert) {
    Devices d;
    PlayerSettings s;
    s.padDeadZone = 20;
    d.devices.setSettings(s);
    d.send(axis("leftx", 0.15f));
    d.send(axis("righty", 0.15f));
    d.frame();
    EXPECT_FLOAT_EQ(d.input.getAxis("Horizontal"), 0);  // inside the dead zone
    EXPECT_FLOAT_EQ(d.input.getAxis("Mouse Y"), 0);
    d.send(axis("leftx", 0.6f));
    d.frame();
    EXPECT_NEAR(d.input.getAxis("Horizontal"), 0.5f, 1e-5);  // (0.6 - 0.2) / 0.8: rescaled from the edge
    d.send(axis("righty", 1.0f));                            // stick pulled toward the player
    d.frame();
    EXPECT_NEAR(d.input.getAxis("Mouse Y"), -3.0f, 1e-5);  // looks down at 3 units a frame
    s.pad.invertY = true;
    s.pad.sensitivity = 10;
    d.devices.setSettings(s);
    d.frame();
    EXPECT_NEAR(d.input.getAxis("Mouse Y"), 6.0f, 1e-5);
    EXPECT_EQ(d.input.lastDevice(), InputDevice::Gamepad);
}

TEST(DeviceInput, TheLookStickTurnsAsFarInASecondAtEveryFrameRate) {
    for (int fps : {30, 60, 144}) {
        Devices d;
        d.send(axis("rightx", 1.0f));
        float turned = 0;
        for (int i = 0; i < fps; ++i) {
            d.frame(1.0f / static_cast<float>(fps));
            turned += d.input.getAxis("Mouse X");
        }
        EXPECT_NEAR(turned, 180.0f, 0.01f) << fps << " fps";  // step 5: 3 units a frame at 60 fps
    }
}

TEST(DeviceInput, MenuKeysAndPadButtonsPressTheNavigationButtons) {
    struct Case {
        InputEvent down, up;
        const char* nav;
    };
    const Case cases[] = {
        {key("Up", true), key("Up", false), ui_nav::kUp},
        {key("Down", true), key("Down", false), ui_nav::kDown},
        {key("Tab", true), key("Tab", false), ui_nav::kNext},
        {key("Return", true), key("Return", false), ui_nav::kSubmit},
        {key("Escape", true), key("Escape", false), ui_nav::kCancel},
        {pad("dpleft", true), pad("dpleft", false), ui_nav::kLeft},
        {pad("dpright", true), pad("dpright", false), ui_nav::kRight},
        {pad("a", true), pad("a", false), ui_nav::kSubmit},
        {pad("b", true), pad("b", false), ui_nav::kCancel},
        {axis("lefty", -0.9f), axis("lefty", 0), ui_nav::kUp},  // the stick pushed up steps once
    };
    for (const Case& c : cases) {
        Devices d;
        d.send(c.down);
        d.frame();
        EXPECT_TRUE(d.input.getButtonDown(c.nav)) << c.nav << " from " << c.down.name;
        d.frame();
        EXPECT_FALSE(d.input.getButtonDown(c.nav)) << c.nav << " only once";
        d.send(c.up);
        d.frame();
        EXPECT_FALSE(d.input.getButton(c.nav)) << c.nav;
    }
    Devices d;
    d.send(key("Left Shift", true));
    d.send(key("Tab", true));
    d.frame();
    EXPECT_TRUE(d.input.getButtonDown(ui_nav::kPrevious));
}

TEST(DeviceInput, TheLastEventTellsWhichDeviceThePlayerUses) {
    Devices d;
    InputEvent touch;
    touch.type = InputEvent::Type::TouchDown;
    touch.position = {100, 100};
    d.send(touch);
    EXPECT_EQ(d.input.lastDevice(), InputDevice::Touch);
    d.send(mouseMove({3, 0}));
    EXPECT_EQ(d.input.lastDevice(), InputDevice::KeyboardMouse);
    d.send(pad("a", true));
    EXPECT_EQ(d.input.lastDevice(), InputDevice::Gamepad);
    d.send(axis("leftx", 0.05f));  // a resting stick's jitter says nothing
    d.send(key("W", true));
    EXPECT_EQ(d.input.lastDevice(), InputDevice::KeyboardMouse);
}

// Fingers go to the input layer one by one, in the UI's units; a finger held as the window loses focus
// (no lift ever comes) is gone from the next frame, so the movement pad under it stops walking.
TEST(DeviceInput, FingersArriveOneByOneAndGoWithTheFocus) {
    Devices d;
    d.devices.setWindowSize(2048, 1152);  // twice the UI's reference size
    auto finger = [](InputEvent::Type type, std::int64_t id, Vec2 pixels) {
        InputEvent e;
        e.type = type;
        e.finger = id;
        e.position = pixels;
        return e;
    };
    d.send(finger(InputEvent::Type::TouchDown, 4, {262, 890}));
    d.send(finger(InputEvent::Type::TouchMove, 4, {262, 850}));  // before the frame: still a touch-down
    d.send(finger(InputEvent::Type::TouchDown, 9, {1600, 600}));
    d.frame();
    ASSERT_EQ(d.input.touches().size(), 2u);
    EXPECT_EQ(d.input.touches()[0].id, 4);
    EXPECT_EQ(d.input.touches()[0].phase, Touch::Phase::Began);
    EXPECT_EQ(d.input.touches()[0].position, (Vec2{131, 151}));
    EXPECT_EQ(d.input.touches()[1].position, (Vec2{800, 276}));
    d.send(finger(InputEvent::Type::TouchUp, 9, {1600, 600}));
    d.frame();
    ASSERT_EQ(d.input.touches().size(), 2u);
    EXPECT_EQ(d.input.touches()[1].phase, Touch::Phase::Ended);
    d.frame();
    ASSERT_EQ(d.input.touches().size(), 1u);
    EXPECT_EQ(d.input.touches()[0].phase, Touch::Phase::Stationary);
    InputEvent lost;
    lost.type = InputEvent::Type::FocusLost;
    d.send(lost);
    d.frame();
    EXPECT_TRUE(d.input.touches().empty());
}

TEST(PlayerSettingsStore, EverySettingComesBackFromTheStoreAsWritten) {
    test::TempFolder dir;
    PlayerSettings s;
    s.masterVolume = 30;
    s.musicVolume = 0;
    s.effectsVolume = 70;
    s.mouse.sensitivity = 12;
    s.mouse.invertY = true;
    s.pad.sensitivity = 2;
    s.pad.invertY = true;
    s.padDeadZone = 35;
    s.graphics = 0;
    s.fullScreen = true;
    s.captions = true;
    s.sightPattern = true;
    s.frameStats = true;
    s.binding("Fire1")->key = "G";
    s.binding("Jump")->pad = "Pad Y";
    s.binding("K")->key = "";
    {
        auto store = PrefsStore::open(dir.path());
        s.write(*store);
    }
    auto store = PrefsStore::open(dir.path());
    const PlayerSettings back = PlayerSettings::read(*store);
    EXPECT_EQ(back.masterVolume, 30);
    EXPECT_EQ(back.musicVolume, 0);
    EXPECT_EQ(back.effectsVolume, 70);
    EXPECT_EQ(back.mouse.sensitivity, 12);
    EXPECT_TRUE(back.mouse.invertY);
    EXPECT_EQ(back.pad.sensitivity, 2);
    EXPECT_TRUE(back.pad.invertY);
    EXPECT_EQ(back.padDeadZone, 35);
    EXPECT_EQ(back.graphics, 0);
    EXPECT_TRUE(back.fullScreen);
    EXPECT_TRUE(back.captions);
    EXPECT_TRUE(back.sightPattern);
    EXPECT_TRUE(back.frameStats);
    EXPECT_EQ(back.bindings, s.bindings);
    // Bindings nobody changed are not stored, so later defaults still reach those players.
    EXPECT_FALSE(store->hasKey("Bind.Fire2.Key"));
}

TEST(PlayerSettingsStore, ValuesOutOfRangeAreHeldAndUnknownKeyNumbersKeepTheDefault) {
    test::TempFolder dir;
    auto store = PrefsStore::open(dir.path());
    store->setInt(settings_keys::kMasterVolume, 250);
    store->setInt(settings_keys::kMouseSensitivity, -4);
    store->setInt(settings_keys::kGraphics, 7);
    store->setInt("Bind.Fire1.Key", 9999);
    const PlayerSettings s = PlayerSettings::read(*store);
    EXPECT_EQ(s.masterVolume, 100);
    EXPECT_EQ(s.mouse.sensitivity, 1);
    EXPECT_EQ(s.graphics, 1);
    EXPECT_EQ(s.binding("Fire1")->key, "E");
}

TEST(PlayerSettingsStore, ConflictsNameTheOtherActionsOnAKey) {
    PlayerSettings s;
    EXPECT_TRUE(s.conflicts("Fire1", "G").empty());
    EXPECT_EQ(s.conflicts("Fire1", "Space"), std::vector<std::string>{"Jump"});
    EXPECT_EQ(s.conflicts("Fire1", "Up"), std::vector<std::string>{"Forward"});  // a fixed key counts too
    EXPECT_EQ(s.conflicts("Jump", "Space"), std::vector<std::string>{});         // its own key
}

}  // namespace
}  // namespace hp
