// Nothing to press draws over an open panel: the throw button's canvas (sorted above the HUD, with its
// aiming square) is hidden while the pause panel, an end panel, the title card or the task intro is open,
// and comes back when it closes; a canvas that was off stays off. A counter on a canvas of its own keeps
// showing beside the pause and end panels and goes under the full-screen title card and intro.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "level_fixture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"
#include "player/throw_button_script.h"

namespace hp::test {
namespace {

using nlohmann::json;

json rect(Vec2 anchor, Vec2 size) {
    return {{"type", "RectTransform"},
            {"anchorMin", {anchor.x, anchor.y}},
            {"anchorMax", {anchor.x, anchor.y}},
            {"sizeDelta", {size.x, size.y}}};
}

json label(const std::string& text) {
    return {{"name", "Label"},
            {"components", {rect({0.5f, 0.5f}, {100, 40}), {{"type", "UiText"}, {"text", text}}}}};
}

json canvasObject(const std::string& name, int sortOrder, const json& children, bool canvasOn = true) {
    return {{"name", name},
            {"components", {{{"type", "Canvas"}, {"sortOrder", sortOrder}, {"enabled", canvasOn}}}},
            {"children", children}};
}

json coverScene() {
    json throwButton = {{"name", "ThrowButton"},
                        {"components",
                         {rect({1, 0}, {110, 110}),
                          {{"type", "UiImage"}},
                          {{"type", "UiButton"}, {"interactable", true}},
                          {{"type", "ThrowButtonScript"}}}},
                        {"children", {label("THROW")}}};
    json aim = {{"name", "Aim"}, {"components", {rect({0.5f, 0.5f}, {40, 40}), {{"type", "UiImage"}}}}};
    json offButton = {{"name", "Button"},
                      {"components", {rect({0.5f, 0.5f}, {80, 40}), {{"type", "UiButton"}}}},
                      {"children", {label("SWITCHED OFF")}}};
    json extras = json::array({
        canvasObject("ThrowCanvas", 1, json::array({throwButton, aim})),
        canvasObject("CounterCanvas", 1, json::array({label("0 / 6")})),
        canvasObject("OffCanvas", 2, json::array({offButton}), false),
    });
    return levelSceneJson(json::object(), json::object(), extras);
}

bool shown(LevelFixture& f, const std::string& text) {
    const auto texts = f.game().ui()->visibleTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// What a player sees of the throw controls (the button and its aiming square) and of the counter.
void expectShown(LevelFixture& f, bool on, bool counter, const char* when) {
    EXPECT_EQ(shown(f, "THROW"), on) << when;
    EXPECT_EQ(f.game().ui()->nodeOf(f.object("ThrowCanvas/Aim")).has_value(), on) << when;
    const auto button = f.game().ui()->screenRectOf(f.object("ThrowCanvas/ThrowButton"));
    EXPECT_EQ(button.has_value(), on) << when;
    EXPECT_EQ(shown(f, "0 / 6"), counter) << when;
    // The canvas that was switched off stays off.
    EXPECT_FALSE(shown(f, "SWITCHED OFF")) << when;
}

struct PanelCase {
    const char* panel;
    bool fullScreen;  // the counter goes too
    std::function<void(LevelFixture&)> open;
    std::function<void(LevelFixture&)> close;  // empty: the panel stays (the level is over)
};

TEST(PanelCover, NothingToPressDrawsOverAnOpenPanel) {
    auto toggle = [](const char* path) {
        return [path](LevelFixture& f) { f.object(path).getComponent<UiToggleTween>()->toggle(); };
    };
    const PanelCase cases[] = {
        {"pause", false, [](LevelFixture& f) { f.ui().PauseGame(); },
         [](LevelFixture& f) { f.ui().ResumeGame(); }},
        {"task intro", true, toggle("MyUI/IntroPanel"), toggle("MyUI/IntroPanel")},
        {"title card", true, toggle("MyUI/LevelTitle"), toggle("MyUI/LevelTitle")},
        {"black fade", true, toggle("MyUI/FadePanel"), toggle("MyUI/FadePanel")},
        {"completion", false, [](LevelFixture& f) { f.ui().LevelComplete(); }, nullptr},
        {"caught", false, [](LevelFixture& f) { f.ui().LevelFailed(1); }, nullptr},
        {"time up", false, [](LevelFixture& f) { f.ui().LevelFailed(0); }, nullptr},
    };
    for (const PanelCase& c : cases) {
        LevelFixture f;
        f.load(coverScene());
        f.seconds(6);  // past the opening (its title card and intro)
        f.object("MyUI/IntroPanel").setActive(false);
        f.frames(2);
        f.object("ThrowCanvas/Aim").setActive(true);
        expectShown(f, true, true, "before");
        c.open(f);
        f.frames(1);
        expectShown(f, false, !c.fullScreen, c.panel);
        f.seconds(2);
        expectShown(f, false, !c.fullScreen, c.panel);
        if (!c.close) continue;
        c.close(f);
        f.frames(1);
        expectShown(f, true, true, c.panel);
    }
}

// The throw key does not press a button hidden under the pause panel.
TEST(PanelCover, TheThrowKeyDoesNothingUnderThePausePanel) {
    LevelFixture f;
    f.load(coverScene());
    f.seconds(6);
    f.object("MyUI/IntroPanel").setActive(false);
    f.ui().PauseGame();
    f.frames(1);
    f.engine().input().pressButton("Throw");
    f.frames(2);
    EXPECT_FALSE(ThrowButtonScript::isAiming);
    f.engine().input().releaseButton("Throw");
    f.frames(1);
    f.ui().ResumeGame();
    f.frames(1);
    f.engine().input().pressButton("Throw");
    f.frames(2);
    EXPECT_TRUE(ThrowButtonScript::isAiming);
}

}  // namespace
}  // namespace hp::test
