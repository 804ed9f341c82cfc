// Nothing to press draws over an open panel: the throw button's canvas (sorted above the HUD, with its
// aiming square) and the touch controls are hidden while the pause panel, an end panel, the title card or
// the task intro is open, and come back (only those that were showing) when it closes; a counter on a
// canvas of its own keeps showing.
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
    json scene = levelSceneJson(json::object(), json::object(), extras);
    // Something on the touch controls to see.
    for (auto& o : scene["objects"])
        if (o["name"] == "MyUI")
            for (auto& c : o["children"])
                if (c["name"] == "Controls") {
                    c["active"] = true;
                    c["children"].push_back(label("PAD"));
                }
    return scene;
}

bool shown(LevelFixture& f, const std::string& text) {
    const auto texts = f.game().ui()->visibleTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// What a player sees of the controls: the throw button, its aiming square (under the screen's centre)
// and the touch controls.
void expectControlsShown(LevelFixture& f, bool on, const char* when) {
    EXPECT_EQ(shown(f, "THROW"), on) << when;
    EXPECT_EQ(shown(f, "PAD"), on) << when;
    EXPECT_EQ(f.game().ui()->nodeOf(f.object("ThrowCanvas/Aim")).has_value(), on) << when;
    const auto button = f.game().ui()->screenRectOf(f.object("ThrowCanvas/ThrowButton"));
    EXPECT_EQ(button.has_value(), on) << when;
    // The counter shows all along; the canvas that was switched off stays off.
    EXPECT_TRUE(shown(f, "0 / 6")) << when;
    EXPECT_FALSE(shown(f, "SWITCHED OFF")) << when;
}

struct PanelCase {
    const char* panel;
    std::function<void(LevelFixture&)> open;
    std::function<void(LevelFixture&)> close;  // empty: the panel stays (the level is over)
};

TEST(PanelCover, NothingToPressDrawsOverAnOpenPanel) {
    auto toggle = [](const char* path) {
        return [path](LevelFixture& f) { f.object(path).getComponent<UiToggleTween>()->toggle(); };
    };
    const PanelCase cases[] = {
        {"pause", [](LevelFixture& f) { f.ui().PauseGame(); }, [](LevelFixture& f) { f.ui().ResumeGame(); }},
        {"task intro", toggle("MyUI/IntroPanel"), toggle("MyUI/IntroPanel")},
        {"title card", toggle("MyUI/LevelTitle"), toggle("MyUI/LevelTitle")},
        {"completion", [](LevelFixture& f) { f.ui().LevelComplete(); }, nullptr},
        {"caught", [](LevelFixture& f) { f.ui().LevelFailed(1); }, nullptr},
        {"time up", [](LevelFixture& f) { f.ui().LevelFailed(0); }, nullptr},
    };
    for (const PanelCase& c : cases) {
        LevelFixture f;
        f.load(coverScene());
        f.seconds(6);  // past the opening (its title card and intro)
        f.object("MyUI/IntroPanel").setActive(false);
        f.frames(2);
        f.object("ThrowCanvas/Aim").setActive(true);
        expectControlsShown(f, true, "before");
        c.open(f);
        f.frames(1);
        expectControlsShown(f, false, c.panel);
        f.seconds(2);
        expectControlsShown(f, false, c.panel);
        if (!c.close) continue;
        c.close(f);
        f.frames(1);
        expectControlsShown(f, true, c.panel);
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
    f.engine().input().tapButton("Throw");
    f.frames(2);
    EXPECT_FALSE(ThrowButtonScript::isAiming);
    f.ui().ResumeGame();
    f.frames(1);
    f.engine().input().pressButton("Throw");
    f.frames(2);
    EXPECT_TRUE(ThrowButtonScript::isAiming);
}

}  // namespace
}  // namespace hp::test
