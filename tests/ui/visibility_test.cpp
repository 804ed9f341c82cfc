// Which texts count as visible, and the canvas group's alpha range.
#include <gtest/gtest.h>

#include <functional>

#include "ui_test_world.h"

namespace hp::uitest {
namespace {

// One way to make the label disappear. `hide` gets the label and its parent panel and changes one
// thing on either of them; `what` names the case in a failure message.
struct HiddenCase {
    const char* what;
    std::function<void(GameObject& label, GameObject& panel)> hide;
};

TEST(VisibleTexts, OnlyActiveEnabledOpaqueNonEmptyTextsUnderACanvas) {
    const HiddenCase cases[] = {
        {"object inactive", [](GameObject& l, GameObject&) { l.setActive(false); }},
        {"parent inactive", [](GameObject&, GameObject& p) { p.setActive(false); }},
        {"text disabled", [](GameObject& l, GameObject&) { l.getComponent<UiText>()->setEnabled(false); }},
        {"empty text", [](GameObject& l, GameObject&) { l.getComponent<UiText>()->text.clear(); }},
        {"colour alpha 0", [](GameObject& l, GameObject&) { l.getComponent<UiText>()->color.a = 0; }},
        {"canvas group alpha 0 above",
         [](GameObject&, GameObject& p) { p.addComponent<CanvasGroup>().setAlpha(0); }},
        {"canvas group alpha 0 on it",
         [](GameObject& l, GameObject&) { l.addComponent<CanvasGroup>().setAlpha(0); }},
        {"scaled to nothing",
         [](GameObject&, GameObject& p) {
             // x and y go to 0 while z stays 1, so the 300 by 100 panel shrinks to no area and
             // takes the label stretched over it along.
             p.transform().setLocalScale({0, 0, 1});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world per case keeps one case's hidden state from leaking into the next.
        UiWorld w;
        GameObject& canvas = w.canvas();
        GameObject& panel = w.element("Panel", canvas, {0.5f, 0.5f}, {300, 100});
        GameObject& label = w.text("Label", panel, "You got caught.");
        // Sits beside the panel, not under it, so it must survive every case. Without it, a list
        // emptied by mistake would look like a correct result.
        w.text("Other", canvas, "Level 1");
        // Checked before hiding, because a label that was not visible to begin with would let the
        // check after hide() pass for the wrong reason.
        ASSERT_EQ(w.ui->visibleTexts(), (std::vector<std::string>{"You got caught.", "Level 1"}));
        c.hide(label, panel);
        // No frame runs between hide() and this query, so visibleTexts() has to reflect the change
        // at once.
        EXPECT_EQ(w.ui->visibleTexts(), std::vector<std::string>{"Level 1"});
    }
    // A switched-off canvas shows none of its texts.
    UiWorld w;
    GameObject& canvas = w.canvas();
    w.text("Label", canvas, "You got caught.");
    ASSERT_EQ(w.ui->visibleTexts().size(), 1u);
    // Switches off the Canvas component while its object stays active, which is a different case
    // from the inactive objects above.
    canvas.getComponent<Canvas>()->setEnabled(false);
    EXPECT_TRUE(w.ui->visibleTexts().empty());
}

TEST(VisibleTexts, PartlyFadedTextsCountAndTextsOffCanvasDoNot) {
    UiWorld w;
    GameObject& canvas = w.canvas();
    GameObject& hint = w.text("Hint", canvas, "Find the key");
    auto& group = hint.addComponent<CanvasGroup>();
    // Nearly transparent but above 0, so the text still counts as visible.
    group.setAlpha(0.01f);
    // Has no parent and no Canvas of its own, so its text must be missing from the list even
    // though it is active and not empty.
    GameObject& loose = w.engine.createObject("Loose");
    loose.addComponent<UiText>().text = "not on any canvas";
    EXPECT_EQ(w.ui->visibleTexts(), std::vector<std::string>{"Find the key"});
    // A group alpha multiplies down: 0.5 under 0.5 is a quarter.
    group.setAlpha(0.5f);
    canvas.addComponent<CanvasGroup>().setAlpha(0.5f);
    EXPECT_FLOAT_EQ(w.ui->nodeOf(hint)->alpha, 0.25f);
    // Draw order: a later sibling's text comes after.
    w.text("Later", canvas, "Timer 1:00");
    EXPECT_EQ(w.ui->visibleTexts(), (std::vector<std::string>{"Find the key", "Timer 1:00"}));
}

TEST(CanvasGroupAlpha, StaysWithinZeroAndOne) {
    UiWorld w;
    GameObject& o = w.engine.createObject("Icon");
    auto& g = o.addComponent<CanvasGroup>();
    // Pairs of input and expected alpha: one inside the range, one beyond either side, and both
    // limits themselves.
    const std::pair<float, float> cases[] = {
        {0.3f, 0.3f}, {1.5f, 1.0f}, {-0.2f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}};
    for (auto [in, out] : cases) {
        g.setAlpha(in);
        EXPECT_FLOAT_EQ(g.alpha(), out) << in;
    }
    // A fader that keeps adding holds it at 1, and fading out starts from 1 at once.
    g.setAlpha(0);
    // 120 steps of 1/60 add up to 2.0, twice what is needed to reach 1, so a missing upper limit
    // would show clearly.
    for (int i = 0; i < 120; ++i) g.setAlpha(g.alpha() + kDt);
    EXPECT_FLOAT_EQ(g.alpha(), 1.0f);
    // One step down must give about 0.983. If the surplus of the loop above were kept, the first
    // 60 steps or so of a fade-out would change nothing.
    g.setAlpha(g.alpha() - kDt);
    EXPECT_NEAR(g.alpha(), 1.0f - kDt, 1e-6f);
    // By name, as a scene or a script call would.
    EXPECT_TRUE(w.engine.registry().call(g, "SetAlpha", 7.0f));
    // 7 ends at 1 here too, so the call by name obeys the same limit as setAlpha().
    EXPECT_FLOAT_EQ(g.alpha(), 1.0f);
}

TEST(CanvasGroupAlpha, ASceneValueOutOfRangeIsClampedWhenAttached) {
    UiWorld w;
    // Creates the component without an object, so the field can be written before attaching, in
    // the order a scene load would follow.
    auto comp = w.engine.registry().create("CanvasGroup");
    ASSERT_TRUE(comp);
    // Uses the component's own class info when it has one and otherwise looks the class up in the
    // registry by name.
    const FieldInfo* field = comp->classInfo() ? comp->classInfo()->field("alpha")
                                               : w.engine.registry().find("CanvasGroup")->field("alpha");
    ASSERT_NE(field, nullptr);
    // The least that assign() needs: faults are collected for the check below, object names
    // resolve to nothing, and the path calls do nothing. That is enough for a plain number such as
    // alpha.
    struct NoContext : DecodeContext {
        std::vector<std::string> faults;
        void fail(std::string m) override { faults.push_back(std::move(m)); }
        GameObject* resolveObject(const std::string&) override { return nullptr; }
        void push(std::string) override {}
        void pop() override {}
    } ctx;
    // Writes 2.5 through the field, not through setAlpha(). Being out of range is not a fault, so
    // the fault list must stay empty.
    field->assign(*comp, Json(2.5), ctx);
    EXPECT_TRUE(ctx.faults.empty());
    EXPECT_EQ(field->read(*comp), Json(1.0f));  // what a report would show
    GameObject& o = w.engine.createObject("Panel");
    // Attaching must leave the alpha in range as well; the check below reads it through the
    // object, as other code would.
    o.attach(comp);
    EXPECT_FLOAT_EQ(o.getComponent<CanvasGroup>()->alpha(), 1.0f);
}

}  // namespace
}  // namespace hp::uitest
