// Level 10, looking at the class photo in the examine view (opened with the examine button on a touch
// screen, with F otherwise): the on-screen controls that do nothing there
// (the movement pad, the run, interact and throw buttons, the aim pad, the crosshair) are put away, while the
// look pad still turns the close-up (dragged with the mouse on a desktop) and the pause button stays. A tap
// or a click where the throw button was, or the throw key, throws nothing. Closing the view brings every
// control back as it was, on a touch screen and with keys and mouse alike.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/runner_script.h"
#include "level/game_manager.h"
#include "platform/core/engine.h"
#include "platform/ui/touch_pad.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "player/grim_examine_rotation.h"
#include "player/grim_raycast_manager.h"
#include "player/throw_button_script.h"
#include "player/throwing_script.h"
#include "support/game_fixture.h"

namespace hp::test {
namespace {

const char* const kThrowButton = "Throwing/ThrowButtonCanvas/ThrowButton";
const char* const kArm = "PlayerStart/Player/CamHolder/Camera/ThrowAnimation";
const char* const kExamineButton = "MyUI/ExamineButton";
const char* const kControls[] = {"MyUI/Controls/MovementPad", "MyUI/ExamineButton",
                                 "Canvas/NormalCrosshair",    "Canvas/InteractCrosshair",
                                 "MyUI/Controls/LookPad",     "MyUI/Controls/AimPad",
                                 "MyUI/InteractButton",       "MyUI/RunButton",
                                 "MyUI/PauseButton",          kThrowButton};

void steer(GameFixture& f, const std::string& line, float seconds) {
    auto parsed = parseRunnerScript("[" + line + "]");
    ASSERT_TRUE(std::holds_alternative<std::vector<ScriptAction>>(parsed));
    f.game().steer(std::get<std::vector<ScriptAction>>(parsed).at(0));
    f.seconds(seconds);
}

// Level 10 started as a player starts it (past the opening cutscenes, START, the hint page's OK), then
// by the door of the principal's office, where the level's route stands, looking at the class photo;
// the throw button works there, as if the player stood in a throw area.
void standAtTheClassPhoto(GameFixture& f) {
    f.loadScene("Level10");
    f.seconds(24);
    ASSERT_TRUE(f.game().ui()->clickButton(f.object("MyUI/IntroPanel/Window/StartButton")));
    f.seconds(5);
    ASSERT_TRUE(f.game().ui()->clickButton(f.object("Hints/HintCanvas/HintPanel/OK")));
    f.frames(2);
    f.object("Player").transform().setPosition({-7.8f, 0.92f, 3.3f});
    f.frames(2);
    steer(f, R"({"at": 0, "lookat": "ClassPhoto"})", 1.5f);
    f.component<UiButton>(kThrowButton).interactable = true;
}

class CloseUpControlsTest : public ::testing::TestWithParam<InputDevice> {
  protected:
    void SetUp() override {
        ThrowButtonScript::isAiming = false;
        standAtTheClassPhoto(f);
        f.engine().input().setLastDevice(GetParam());
        f.frames(2);
    }
    void TearDown() override {
        Grim_RaycastManager::ExaminingObject = false;
        ThrowButtonScript::isAiming = false;
    }
    UiSystem& screen() { return *f.game().ui(); }
    // There to be used: a button drawn, taking touches and not locked; a pad (the look pad draws nothing)
    // what a finger or the pointer on it steers.
    bool usable(const std::string& path) {
        GameObject& control = f.object(path);
        if (auto* pad = control.getComponent<TouchPad>()) {
            const auto r = screen().screenRectOf(control);
            // A quarter in from its top left corner, clear of the buttons drawn over the look pad.
            return r && screen().padAt(UiSystem::screenToInput({r->x + r->width / 4, r->y + r->height / 4},
                                                               screen().screenSize())) == pad;
        }
        const auto node = screen().nodeOf(control);
        return node && node->alpha > 0 && node->blocksRaycasts && node->interactable;
    }
    std::map<std::string, bool> controls() {
        std::map<std::string, bool> shown;
        for (const char* path : kControls) shown[path] = usable(path);
        return shown;
    }
    void press(const std::string& button) {
        f.engine().input().tapButton(button);
        f.frames(1);
    }
    void touch(int finger, Vec2 at, Touch::Phase phase, Vec2 delta = {}) {
        f.engine().input().setTouches({Touch{finger, at, delta, phase}});
        f.frames(1);
    }
    void tap(Vec2 at) {
        touch(4, at, Touch::Phase::Began);
        touch(4, at, Touch::Phase::Ended);
        f.engine().input().setTouches({});
        f.frames(1);
    }
    // A finger (on a touch screen) or the mouse with its button held (otherwise) moved from `from` to `to`.
    void drag(Vec2 from, Vec2 to) {
        Input& in = f.engine().input();
        if (GetParam() == InputDevice::Touch) {
            touch(5, from, Touch::Phase::Began);
            touch(5, to, Touch::Phase::Moved, to - from);
            touch(5, to, Touch::Phase::Ended);
            in.setTouches({});
        } else {
            in.setPointer(from);
            in.pointerButton(true);
            f.frames(1);
            in.setPointer(to);
            f.frames(1);
            in.pointerButton(false);
        }
        f.frames(2);
    }
    // The examine button's tap on a touch screen, the F key otherwise.
    void examine() {
        if (GetParam() == InputDevice::Touch) {
            const auto r = screen().screenRectOf(f.object(kExamineButton));
            ASSERT_TRUE(r.has_value()) << "no examine button on screen";
            tap(UiSystem::screenToInput({r->x + r->width / 2, r->y + r->height / 2}, screen().screenSize()));
        } else {
            press("Fire2");
        }
        f.frames(1);
    }
    std::string label() { return f.component<UiText>("MyUI/ExamineButton/Label").text; }
    bool throwing() { return ThrowButtonScript::isAiming || f.component<ThrowingScript>(kArm).isThrowing; }
    GameFixture f;
};

TEST_P(CloseUpControlsTest, OnlyWhatWorksInTheCloseUpShowsAndAllComesBackAsItWas) {
    const bool onTouch = GetParam() == InputDevice::Touch;
    const auto before = controls();
    if (onTouch) {
        EXPECT_TRUE(before.at("MyUI/Controls/MovementPad"));
        EXPECT_TRUE(before.at("MyUI/RunButton"));
    }
    EXPECT_TRUE(before.at(kThrowButton));
    EXPECT_TRUE(before.at("Canvas/InteractCrosshair"));  // on the photo
    const auto throwRect = screen().screenRectOf(f.object(kThrowButton));
    ASSERT_TRUE(throwRect.has_value());
    const Vec2 throwSpot = UiSystem::screenToInput(
        {throwRect->x + throwRect->width / 2, throwRect->y + throwRect->height / 2}, screen().screenSize());

    // On a touch screen the examine button opens the view, else F does.
    EXPECT_EQ(before.at(kExamineButton), onTouch);
    EXPECT_EQ(label(), "EXAMINE");
    examine();
    ASSERT_TRUE(Grim_RaycastManager::ExaminingObject) << "the class photo is not in view";
    f.frames(1);
    for (const char* path : kControls) {
        const std::string p = path;
        const bool stays =
            p == "MyUI/PauseButton" || p == "MyUI/Controls/LookPad" || (p == kExamineButton && onTouch);
        EXPECT_EQ(usable(p), stays) << p << " in the close-up";
    }
    for (const std::string& text : screen().visibleTexts()) EXPECT_NE(text, "THROW");

    // Where the throw button was, a tap, a click and the throw key throw nothing.
    tap(throwSpot);
    EXPECT_FALSE(throwing()) << "a tap where the throw button was";
    EXPECT_FALSE(screen().clickButton(f.object(kThrowButton)));
    EXPECT_FALSE(throwing()) << "a click on the hidden button";
    f.engine().input().pressButton("Throw");
    f.frames(2);
    EXPECT_FALSE(throwing()) << "the throw key held";
    f.engine().input().releaseButton("Throw");
    f.frames(2);
    EXPECT_FALSE(throwing()) << "the throw key let go";

    // The look pad still turns the close-up: a finger, or the mouse dragging it round.
    auto& turn = f.component<Grim_ExamineRotation>("PlayerStart/Player/CamHolder/Camera");
    const float rootx = turn.rootx;
    drag({600, 430}, {660, 430});
    EXPECT_GT(turn.rootx, rootx);

    // The same button closes it.
    EXPECT_EQ(label(), "CLOSE");
    examine();
    ASSERT_FALSE(Grim_RaycastManager::ExaminingObject);
    f.frames(1);
    EXPECT_EQ(controls(), before);
    EXPECT_EQ(label(), "EXAMINE");
    if (onTouch) {
        // The throw button presses again: a finger on it aims.
        touch(6, throwSpot, Touch::Phase::Began);
        EXPECT_TRUE(ThrowButtonScript::isAiming);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, CloseUpControlsTest,
                         ::testing::Values(InputDevice::Touch, InputDevice::KeyboardMouse),
                         [](const auto& info) {
                             return info.param == InputDevice::Touch ? "Touch" : "Keys";
                         });

// An aim held when the view opens ends there, without a throw, and the aim pad and reticle go with it;
// letting the key go after the view has closed throws nothing either.
// The examine button is up only while there is a close-up to open or to close: not while the view is on
// something without one, and not once the level is over.
TEST(CloseUpControls, TheExamineButtonIsUpOnlyWhereThereIsACloseUp) {
    GameFixture f;
    standAtTheClassPhoto(f);
    f.engine().input().setLastDevice(InputDevice::Touch);
    f.frames(2);
    GameObject& button = f.object(kExamineButton);
    EXPECT_TRUE(button.activeInHierarchy());
    steer(f, R"({"at": 0, "lookat": "PrincipalsNote"})", 1.0f);  // a note: read, not examined
    EXPECT_FALSE(button.activeInHierarchy());
    steer(f, R"({"at": 0, "lookat": "ClassPhoto"})", 1.0f);
    EXPECT_TRUE(button.activeInHierarchy());
    f.engine().findComponent<GameManager>()->GotCaught();
    f.frames(2);
    EXPECT_FALSE(button.activeInHierarchy());
}

TEST(CloseUpControls, AnAimHeldWhenTheViewOpensEndsWithoutAThrow) {
    ThrowButtonScript::isAiming = false;
    GameFixture f;
    standAtTheClassPhoto(f);
    f.engine().input().pressButton("Throw");
    f.frames(2);
    ASSERT_TRUE(ThrowButtonScript::isAiming);
    f.engine().input().tapButton("Fire2");
    f.frames(2);
    ASSERT_TRUE(Grim_RaycastManager::ExaminingObject);
    EXPECT_FALSE(ThrowButtonScript::isAiming);
    EXPECT_FALSE(f.object("MyUI/Controls/AimPad").activeSelf());
    EXPECT_FALSE(f.object("Throwing/ThrowButtonCanvas/Aim").activeSelf());
    f.engine().input().tapButton("Fire2");
    f.frames(2);
    ASSERT_FALSE(Grim_RaycastManager::ExaminingObject);
    f.engine().input().releaseButton("Throw");
    f.frames(2);
    EXPECT_FALSE(f.component<ThrowingScript>(kArm).isThrowing);
    EXPECT_FALSE(ThrowButtonScript::isAiming);
}

}  // namespace
}  // namespace hp::test
