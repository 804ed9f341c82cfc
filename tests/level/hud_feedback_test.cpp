// The HUD's objective line and pickup toast: the line's words, and the toast showing a name, holding
// it, fading out, and starting over when another pickup comes while it shows.
#include "level/hud_feedback.h"

#include <gtest/gtest.h>

#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_text.h"
#include "support/game_fixture.h"

namespace {
using namespace hp;

TEST(ObjectiveLine, SaysHowManyOfTheLevelsObjectivesAreDone) {
    struct Case {
        int done, total;
        const char* text;
    };
    const Case cases[] = {
        {0, 3, "Objectives 0 / 3"},  {1, 3, "Objectives 1 / 3"},
        {3, 3, "Objectives 3 / 3"},  {4, 3, "Objectives 3 / 3"},  // a late report past the count
        {-1, 6, "Objectives 0 / 6"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ObjectiveLine::textFor("Objectives", c.done, c.total), c.text)
            << c.done << " of " << c.total;
}

TEST(PickupToast, ShowsTheNameThenFadesOutAndAFreshPickupStartsItAgain) {
    test::GameFixture f;
    f.loadSceneText(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "PickupToast", "components": [{"type": "RectTransform", "sizeDelta": [300, 40]},
          {"type": "UiText", "text": ""}, {"type": "CanvasGroup", "alpha": 1},
          {"type": "PickupToast", "showSeconds": 1.0, "fadeSeconds": 0.5}]}]}]})");
    f.frames(1);
    GameObject& o = f.object("Canvas/PickupToast");
    auto alpha = [&] { return o.getComponent<CanvasGroup>()->alpha(); };
    EXPECT_EQ(alpha(), 0.0f);  // nothing picked up yet
    o.getComponent<PickupToast>()->Show("Locker key");
    EXPECT_EQ(o.getComponent<UiText>()->text, "Locker key");
    f.seconds(0.9f);
    EXPECT_FLOAT_EQ(alpha(), 1.0f);  // held
    f.seconds(0.35f);
    EXPECT_GT(alpha(), 0.2f);  // fading
    EXPECT_LT(alpha(), 0.8f);
    o.getComponent<PickupToast>()->Show("Notebook");
    EXPECT_FLOAT_EQ(alpha(), 1.0f);
    EXPECT_EQ(o.getComponent<UiText>()->text, "Notebook");
    f.seconds(1.6f);
    EXPECT_EQ(alpha(), 0.0f);
    EXPECT_FALSE(o.getComponent<PickupToast>()->showing());
}

}  // namespace
