// Every level in play (opened straight in play, as a live reload does): nothing the level adds to the
// HUD is drawn over the pause button, so a player can always see where to pause; and on a touch screen
// no two of the buttons a thumb reaches for (pause, interact, examine, run, throw) lie over each other,
// whichever of them are up at the time.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "level/ui_controller.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "player/throw_button_script.h"
#include "support/game_fixture.h"

namespace hp::test {
namespace {

bool isInside(const GameObject& o, const GameObject& ancestor) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

bool drawsSomething(const UiNode& n) {
    if (n.alpha <= 0 || n.scale.x == 0 || n.scale.y == 0) return false;
    if (auto* image = n.object->getComponent<UiImage>(); image && image->enabled() && image->color.a > 0)
        return true;
    for (auto* text : n.object->getComponents<UiText>())
        if (text->enabled() && !text->text.empty() && text->color.a > 0) return true;
    return false;
}

bool overlap(const UiRect& a, const UiRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The level opened straight in play, on the given device, a few frames in.
void openInPlay(GameFixture& f, const std::string& level, InputDevice device) {
    f.loadScene(level);
    auto* ui = f.engine().findComponent<UIController>(true);
    ASSERT_NE(ui, nullptr) << level;
    ui->openInPlay = true;
    f.engine().input().setLastDevice(device);
    f.frames(5);
}

TEST(HudLayout, NothingIsDrawnOverThePauseButtonInAnyLevel) {
    for (int level = 1; level <= 10; ++level) {
        const std::string name = "Level" + std::to_string(level);
        GameFixture f;
        openInPlay(f, name, InputDevice::KeyboardMouse);
        if (HasFatalFailure()) return;
        UiSystem& screen = *f.game().ui();
        GameObject& pause = f.object("MyUI/PauseButton");
        const auto pauseRect = screen.screenRectOf(pause);
        ASSERT_TRUE(pauseRect.has_value()) << name << ": no pause button on screen";
        bool after = false;
        for (const UiNode& n : screen.nodes()) {
            if (n.object == &pause) {
                after = true;
                continue;
            }
            if (!after || isInside(*n.object, pause) || !drawsSomething(n)) continue;
            const auto r = screen.screenRectOf(*n.object);
            EXPECT_FALSE(r && overlap(*r, *pauseRect))
                << name << ": " << n.object->path() << " covers the pause button";
        }
    }
}

TEST(HudLayout, NoTwoTouchButtonsLieOverEachOtherInAnyLevel) {
    for (int level = 1; level <= 10; ++level) {
        const std::string name = "Level" + std::to_string(level);
        GameFixture f;
        openInPlay(f, name, InputDevice::Touch);
        if (HasFatalFailure()) return;
        std::vector<GameObject*> buttons;
        for (const char* path :
             {"MyUI/PauseButton", "MyUI/InteractButton", "MyUI/ExamineButton", "MyUI/RunButton"})
            buttons.push_back(f.engine().findIncludingInactive(path));
        // The throw button, in the levels with throwing, wherever the level hangs it.
        if (auto* thrower = f.engine().findComponent<ThrowButtonScript>(true))
            buttons.push_back(&thrower->gameObject());
        std::vector<std::pair<std::string, UiRect>> placed;
        for (GameObject* button : buttons) {
            ASSERT_NE(button, nullptr) << name;
            // Up as it would be when it is needed.
            for (GameObject* o = button; o; o = o->parent()) o->setActive(true);
            const auto r = f.game().ui()->screenRectOf(*button);
            ASSERT_TRUE(r.has_value()) << name << ": " << button->path() << " is not laid out";
            for (const auto& [other, rect] : placed)
                EXPECT_FALSE(overlap(*r, rect)) << name << ": " << button->path() << " lies over " << other;
            placed.emplace_back(button->path(), *r);
        }
    }
}

}  // namespace
}  // namespace hp::test
