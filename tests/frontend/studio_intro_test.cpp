// The studio intro: once per launch the logo fades in over its background and out again.
#include <gtest/gtest.h>

#include "menu_fixture.h"
#include "platform/ui/rect_transform.h"

namespace hp::test {
namespace {

using nlohmann::json;

// The logo fades through its canvas group (its lettering with it); the background through its colour.
std::string introScene(float logoAlpha, float bgAlpha) {
    // Nested braces become JSON by the nlohmann rule that a list made up only of two-element
    // arrays starting with a string is an object. So the pair list around "type" and "UiImage" is
    // one component, while {0, -40} stays an array. The offset of -40 tells a logo moved to the
    // centre from one left in place.
    json logo = {
        {"name", "Logo"},
        {"components",
         {{{"type", "RectTransform"}, {"anchoredPosition", {0, -40}}},
          {{"type", "UiImage"}},
          {{"type", "CanvasGroup"}, {"alpha", logoAlpha}}}},
        {"children", {{{"name", "Name"}, {"components", {{{"type", "UiText"}, {"text", "QUILLFIN"}}}}}}}};
    json bg = {{"name", "BG"}, {"components", {{{"type", "UiImage"}, {"color", {0, 0, 0, bgAlpha}}}}}};
    json intro = {
        {"name", "Intro"},
        {"components", {{{"type", "QuillfinScript"}, {"Logo", "Canvas/Logo"}, {"BG", "Canvas/BG"}}}}};
    json canvas = {
        {"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", {bg, logo, intro}}};
    return json{{"objects", {canvas}}}.dump();
}

// GameStart is a static member and outlives each fixture object. Launch flags are therefore reset
// before a test and again after it, so the once-per-launch intro does not depend on the order of
// tests.
class StudioIntro : public ::testing::Test {
  protected:
    void SetUp() override { resetLaunchFlags(); }
    void TearDown() override { resetLaunchFlags(); }
    float logo() { return QuillfinScript::opacity(fx.object("Canvas/Logo")); }
    float bg() { return QuillfinScript::opacity(fx.object("Canvas/BG")); }
    Vec2 logoPosition() { return fx.object("Canvas/Logo").getComponent<RectTransform>()->anchoredPosition; }

    GameFixture fx;
};

TEST_F(StudioIntro, LogoFadesInOverItsBackgroundAndOutAgainInEightSeconds) {
    // The logo is opaque in this scene, so the zero read straight after loading must come from the
    // intro and not from the scene.
    fx.loadSceneText(introScene(1.0f, 0.0f), "Menu");
    EXPECT_FALSE(QuillfinScript::GameStart);
    EXPECT_FLOAT_EQ(logo(), 0.0f);  // transparent at once
    fx.seconds(0.5f);
    EXPECT_FLOAT_EQ(logo(), 0.0f);
    EXPECT_FLOAT_EQ(bg(), 0.0f);
    EXPECT_FLOAT_EQ(logoPosition().y, -40.0f);
    // The steps add up from here: 0.5 + 1.0 = 1.5, then 4.05, 5.95, 6.95 and 8.05 s. Half-faded
    // values are checked as ranges, not as exact numbers.
    fx.seconds(1.0f);  // 1.5 s: fading in, moved to its parent's centre
    EXPECT_FLOAT_EQ(logoPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(logoPosition().y, 0.0f);
    EXPECT_GT(logo(), 0.05f);
    EXPECT_LT(logo(), 0.4f);
    EXPECT_NEAR(logo(), bg(), 1e-4f);
    fx.seconds(2.55f);  // 4.05 s: fully shown
    EXPECT_FLOAT_EQ(logo(), 1.0f);
    EXPECT_FLOAT_EQ(bg(), 1.0f);
    fx.seconds(1.9f);  // 5.95 s: still shown
    EXPECT_FLOAT_EQ(logo(), 1.0f);
    fx.seconds(1.0f);  // 6.95 s: fading out
    EXPECT_LT(logo(), 0.6f);
    EXPECT_GT(logo(), 0.4f);
    fx.seconds(1.1f);  // 8.05 s: gone
    EXPECT_FLOAT_EQ(logo(), 0.0f);
    EXPECT_FLOAT_EQ(bg(), 0.0f);
    EXPECT_EQ(fx.component<QuillfinScript>("Canvas/Intro").runningSequenceCount(), 0);
}

TEST_F(StudioIntro, FadesStandStillWhileTimeIsStopped) {
    fx.loadSceneText(introScene(1.0f, 0.0f), "Menu");
    fx.seconds(2.0f);
    // Taken in the middle of the fade-in. If the fades ignored the time scale, the next 5 s would
    // carry the intro to 7 s, well into its fade-out.
    const float before = logo();
    fx.engine().time().timeScale = 0;
    fx.seconds(5.0f);
    EXPECT_FLOAT_EQ(logo(), before);
}

TEST_F(StudioIntro, SecondLoadInTheSameRunLeavesTheImagesAsTheSceneHasThem) {
    fx.loadSceneText(introScene(0.0f, 0.0f), "Menu");
    // Nine seconds outlast the intro. The second scene then uses 0.7 and 0.3, values that a
    // finished fade, ending at 0 or 1, could not leave behind.
    fx.seconds(9.0f);
    fx.loadSceneText(introScene(0.7f, 0.3f), "Menu");
    EXPECT_EQ(fx.component<QuillfinScript>("Canvas/Intro").runningSequenceCount(), 0);
    fx.seconds(5.0f);
    EXPECT_FLOAT_EQ(logo(), 0.7f);
    EXPECT_FLOAT_EQ(bg(), 0.3f);
    EXPECT_FLOAT_EQ(logoPosition().y, -40.0f);
}

}  // namespace
}  // namespace hp::test
