// Keyboard and pad focus: the buttons of the top-most panel only, arrows by geometry, Tab in reading
// order, Submit and Cancel, one click per frame, nothing while the pointer is locked, the highlight.
#include <gtest/gtest.h>

#include "ui_test_world.h"

namespace hp::uitest {
namespace {

struct FocusTest : ::testing::Test {
    UiWorld w;
    GameObject& canvas = w.canvas();
    // A 2 x 2 grid of buttons: TL TR over BL BR.
    GameObject& tl = w.button("TL", canvas, {0.5f, 0.5f}, {120, 50}, {-100, 60});
    GameObject& tr = w.button("TR", canvas, {0.5f, 0.5f}, {120, 50}, {100, 60});
    GameObject& bl = w.button("BL", canvas, {0.5f, 0.5f}, {120, 50}, {-100, -60});
    GameObject& br = w.button("BR", canvas, {0.5f, 0.5f}, {120, 50}, {100, -60});
    GameObject& recorder = w.engine.createObject("Recorder");
    CallRecorder& rec = recorder.addComponent<CallRecorder>();

    UiButton& btn(GameObject& o) { return *o.getComponent<UiButton>(); }
    void nav(const char* button) {
        w.engine.input().tapButton(button);
        w.frame();
    }
    GameObject* focused() {
        UiButton* b = w.ui->focusedButton();
        return b ? &b->gameObject() : nullptr;
    }
};

TEST_F(FocusTest, ArrowsMoveByGeometryFromTheFirstButtonInReadingOrder) {
    w.frame();
    EXPECT_EQ(focused(), nullptr);  // nothing until a navigation key is used
    nav(ui_nav::kDown);
    EXPECT_EQ(focused(), &tl);  // the first key picks the top-left button
    struct Step {
        const char* key;
        GameObject* to;
    };
    const Step steps[] = {{ui_nav::kRight, &tr}, {ui_nav::kDown, &br}, {ui_nav::kLeft, &bl},
                          {ui_nav::kUp, &tl},    {ui_nav::kUp, &tl},   {ui_nav::kLeft, &tl}};
    for (const Step& s : steps) {
        nav(s.key);
        EXPECT_EQ(focused(), s.to) << s.key << " should reach " << s.to->name();
    }
}

TEST_F(FocusTest, TabGoesInReadingOrderAndWraps) {
    nav(ui_nav::kNext);  // picks TL
    std::vector<std::string> order;
    for (int i = 0; i < 5; ++i) {
        order.push_back(focused()->name());
        nav(ui_nav::kNext);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"TL", "TR", "BL", "BR", "TL"}));
    ASSERT_EQ(focused(), &tr);
    nav(ui_nav::kPrevious);
    EXPECT_EQ(focused(), &tl);
}

TEST_F(FocusTest, SubmitClicksTheFocusedButtonAndCancelTheBackButton) {
    btn(tr).onClick.add(recorder, "Click");
    btn(bl).onClick.add(recorder, "Say", Arg{std::string("back")});
    btn(bl).cancelButton = true;
    nav(ui_nav::kRight);
    nav(ui_nav::kRight);
    ASSERT_EQ(focused(), &tr);
    nav(ui_nav::kSubmit);
    EXPECT_EQ(rec.clicks, 1);
    nav(ui_nav::kCancel);
    EXPECT_EQ(rec.lastText, "back");
    EXPECT_EQ(rec.clicks, 1);
}

TEST_F(FocusTest, OnlyTheTopMostPanelsButtonsTakeTheFocus) {
    // A popup with a full-screen backdrop over the grid, and one button of its own.
    GameObject& popup = w.image("Popup", canvas, {0.5f, 0.5f}, {2000, 2000});
    GameObject& ok = w.button("OK", popup, {0.5f, 0.5f}, {100, 40});
    btn(ok).onClick.add(recorder, "Click");
    nav(ui_nav::kDown);
    EXPECT_EQ(focused(), &ok);
    for (const char* key : {ui_nav::kUp, ui_nav::kLeft, ui_nav::kNext}) {
        nav(key);
        EXPECT_EQ(focused(), &ok) << key;
    }
    EXPECT_EQ(w.ui->focusableButtons(), std::vector<UiButton*>{&btn(ok)});
    // The popup goes: the grid is back, and the focus with it.
    popup.setActive(false);
    nav(ui_nav::kDown);
    EXPECT_EQ(focused(), &tl);
    // A locked button is passed over: right from TL goes on to BR, the next one that way.
    btn(tr).interactable = false;
    nav(ui_nav::kRight);
    EXPECT_EQ(focused(), &br);
}

TEST_F(FocusTest, AButtonAlreadyClickedThisFrameIsTheOnlyClick) {
    // Escape is both a key shortcut (pause/resume) and Cancel: the shortcut's click wins, and the
    // panel's back button is not pressed on top of it.
    btn(bl).cancelButton = true;
    btn(bl).onClick.add(recorder, "Say", Arg{std::string("back")});
    btn(tr).onClick.add(recorder, "Click");
    w.engine.input().tapButton(ui_nav::kCancel);
    w.engine.input().beginFrame();
    w.ui->clickButton(tr);  // what a key shortcut does in the scripts' step
    w.ui->advance(kDt);
    EXPECT_EQ(rec.clicks, 1);
    EXPECT_EQ(rec.lastText, "");
}

TEST_F(FocusTest, ALockedPointerMeansPlayNotMenus) {
    btn(tl).onClick.add(recorder, "Click");
    w.engine.input().setPointerLocked(true);
    nav(ui_nav::kDown);
    nav(ui_nav::kSubmit);
    EXPECT_EQ(focused(), nullptr);
    EXPECT_EQ(rec.clicks, 0);
    w.engine.input().setPointerLocked(false);
    nav(ui_nav::kSubmit);
    EXPECT_EQ(rec.clicks, 1);  // the default focus is pressed at once
}

TEST_F(FocusTest, TheHighlightFramesTheFocusedButtonUntilTheNextTouch) {
    auto quads = [&] {
        UiDrawList list;
        w.ui->buildDrawList(list);
        return list.commands().size();
    };
    const size_t plain = quads();
    nav(ui_nav::kDown);
    ASSERT_TRUE(w.ui->focusHighlightShown());
    EXPECT_EQ(quads(), plain + 8);  // two frames of four sides around TL
    w.pointerDown({50, 50});
    w.pointerUp({50, 50});
    EXPECT_FALSE(w.ui->focusHighlightShown());
    EXPECT_EQ(quads(), plain);
}

}  // namespace
}  // namespace hp::uitest
