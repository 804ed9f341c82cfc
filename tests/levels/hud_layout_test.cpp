// Every level in play (opened straight in play, as a live reload does): nothing the level adds to the
// HUD is drawn over the pause button, so a player can always see where to pause.
#include <gtest/gtest.h>

#include <string>

#include "level/ui_controller.h"
#include "platform/core/engine.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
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

TEST(HudLayout, NothingIsDrawnOverThePauseButtonInAnyLevel) {
    for (int level = 1; level <= 10; ++level) {
        const std::string name = "Level" + std::to_string(level);
        GameFixture f;
        f.loadScene(name);
        auto* ui = f.engine().findComponent<UIController>(true);
        ASSERT_NE(ui, nullptr) << name;
        ui->openInPlay = true;
        f.frames(5);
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

}  // namespace
}  // namespace hp::test
