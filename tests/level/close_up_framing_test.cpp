// The examine view as a player opens it on Level 3's trophy and Level 10's class photo: the EXAMINING tag
// stays clear of the close-up model on the screen, so the only thing of the HUD on the item is its name.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "app/runner_script.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/ui_system.h"
#include "player/grim_examine_rotation.h"
#include "player/grim_interact_object.h"
#include "player/grim_raycast_manager.h"
#include "support/game_fixture.h"

namespace hp::test {
namespace {

// Runs one scripted action and then lets the game play on for `seconds`. The parser takes a list,
// so the single action is wrapped in brackets and read back as element 0. A failed assertion
// leaves only this helper, not the calling test.
void act(GameFixture& f, const std::string& line, float seconds) {
    auto parsed = parseRunnerScript("[" + line + "]");
    ASSERT_TRUE(std::holds_alternative<std::vector<ScriptAction>>(parsed));
    f.game().steer(std::get<std::vector<ScriptAction>>(parsed).at(0));
    f.seconds(seconds);
}

// Presses a button by its object path; the path is printed on failure because one level's opening
// clicks several.
void click(GameFixture& f, const std::string& path) {
    ASSERT_TRUE(f.game().ui()->clickButton(f.object(path))) << path;
}

// One level and item to examine. `reach` is separate code per case because the openings differ in
// length and in the number of hint pages to click through.
struct Case {
    const char* level;
    const char* item;
    std::function<void(GameFixture&)> reach;  // from the load to standing before the item
};

// The model's screen rectangle in pixels (top left origin): every corner of every box it is made of.
UiRect onScreen(const GameObject& model, const Camera& eye, Vec2 screen) {
    // The bounds start inside out, so the first corner replaces all four and later ones can only
    // widen the rectangle.
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    const std::vector<Renderer*> parts = model.getComponentsInChildren<Renderer>();
    for (const Renderer* part : parts)
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of `corner` pick the sign on x, y and z of a unit box centred on the
            // origin. Corner 5, binary 101, gives (0.5, -0.5, 0.5).
            const Vec3 local{corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f};
            const Vec3 v = eye.worldToViewportPoint(part->gameObject().transform().transformPoint(local),
                                                    screen.x / screen.y);
            left = std::min(left, v.x * screen.x);
            right = std::max(right, v.x * screen.x);
            // Viewport y grows upwards and screen y downwards, hence the flip: on a 720 pixel high
            // screen, a viewport y of 0.75 becomes pixel row 180.
            top = std::min(top, (1 - v.y) * screen.y);
            bottom = std::max(bottom, (1 - v.y) * screen.y);
        }
    return {left, top, right - left, bottom - top};
}

TEST(CloseUpFraming, TheExaminingTagKeepsClearOfTheModel) {
    const Case cases[] = {
        {"Level3", "Trophy",
         [](GameFixture& f) {
             f.seconds(6);
             click(f, "MyUI/IntroPanel/Window/StartButton");
             f.seconds(5);
             click(f, "Hints/HintCanvas/HintPanel/Next");
             f.seconds(4);
             click(f, "Hints/HintCanvas/HintPanel/OK");
             f.frames(2);
             // Placed directly beside the item instead of walked there; the look action in the
             // loop then turns the view onto it.
             f.object("Player").transform().setPosition({12.8f, 0.92f, 9.4f});
         }},
        {"Level10", "ClassPhoto",
         [](GameFixture& f) {
             f.seconds(24);
             click(f, "MyUI/IntroPanel/Window/StartButton");
             f.seconds(5);
             click(f, "Hints/HintCanvas/HintPanel/OK");
             f.frames(2);
             f.object("Player").transform().setPosition({-7.8f, 0.92f, 3.3f});
         }},
    };
    for (const Case& c : cases) {
        // The flag is static and outlives each game, so it is cleared before a case starts and
        // again at its end. Left set by one level, it would let the next pass the check that the
        // view opened without opening it.
        Grim_RaycastManager::ExaminingObject = false;
        GameFixture f;
        f.loadScene(c.level);
        c.reach(f);
        f.frames(2);
        // The pieces join into one action, for example {"at": 0, "lookat": "Trophy"}. The 1.5 s
        // gives the view time to settle on the item before the button is pressed.
        act(f, std::string(R"({"at": 0, "lookat": ")") + c.item + "\"}", 1.5f);
        f.engine().input().tapButton("Fire2");
        f.frames(3);
        ASSERT_TRUE(Grim_RaycastManager::ExaminingObject)
            << c.level << ": the " << c.item << " is not in view";
        // Measures the model that the item's script names for examining, which need not be the
        // object the player was looking at.
        const GameObject& model = *f.component<Grim_InteractObject>(c.item).ExaminableObject.get();
        // Projects through the camera on the object that carries the examine rotation, so the
        // rectangle matches what the player sees in the close-up.
        const auto* eye =
            f.engine().findComponent<Grim_ExamineRotation>()->gameObject().getComponent<Camera>();
        ASSERT_NE(eye, nullptr);
        UiSystem& ui = *f.game().ui();
        const UiRect item = onScreen(model, *eye, ui.screenSize());
        const auto tag = ui.screenRectOf(f.object("Canvas/icon_examining"));
        ASSERT_TRUE(tag.has_value());
        // Two rectangles overlap only if their spans cross on both axes. The comparisons are
        // strict, so touching edges count as clear: a tag ending at row 140 and an item starting
        // at row 140 do not overlap.
        const bool overlap = item.x < tag->x + tag->width && tag->x < item.x + item.width &&
                             item.y < tag->y + tag->height && tag->y < item.y + item.height;
        EXPECT_FALSE(overlap) << c.level << ": the EXAMINING tag (top " << tag->y << ") lies on the "
                              << c.item << " (bottom " << item.y + item.height << ")";
        Grim_RaycastManager::ExaminingObject = false;
    }
}

}  // namespace
}  // namespace hp::test
