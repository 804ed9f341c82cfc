// Pointer and touch on buttons: the top-most element takes the press, canvas groups lock or let through,
// clicks need a release over the same button, event lists run, virtual buttons are held while pressed.
#include <gtest/gtest.h>

#include "ui_test_world.h"

namespace hp::uitest {
namespace {

struct PointerTest : ::testing::Test {
    UiWorld w;
    GameObject& canvas = w.canvas();
    // Two overlapping buttons: "Back" first, "Front" (a later sibling, drawn on top) overlapping its right
    // half.
    GameObject& back = w.button("Back", canvas, {0.5f, 0.5f}, {200, 100}, {-50, 0});
    GameObject& front = w.button("Front", canvas, {0.5f, 0.5f}, {200, 100}, {50, 0});
    GameObject& recorder = w.engine.createObject("Recorder");
    CallRecorder& rec = recorder.addComponent<CallRecorder>();

    static constexpr Vec2 kBackOnly{380, 288};
    static constexpr Vec2 kOverlap{512, 288};
    static constexpr Vec2 kFrontOnly{612, 288};
    static constexpr Vec2 kNowhere{50, 50};

    UiButton& btn(GameObject& o) { return *o.getComponent<UiButton>(); }
    void wire(GameObject& button) {
        btn(button).onClick.add(recorder, "Click");
        btn(button).onPointerDown.add(recorder, "Down");
        btn(button).onPointerUp.add(recorder, "Up");
    }
    void tap(Vec2 p) {
        w.pointerDown(p);
        w.pointerUp(p);
    }
};

TEST_F(PointerTest, TheTopMostElementTakesThePress) {
    EXPECT_EQ(w.ui->hitTest(kOverlap), &front);
    EXPECT_EQ(w.ui->buttonAt(kOverlap), &btn(front));
    EXPECT_EQ(w.ui->buttonAt(kBackOnly), &btn(back));
    EXPECT_EQ(w.ui->hitTest(kNowhere), nullptr);

    // A canvas with a higher sort order is on top, even if it was made first.
    GameObject& overlay = w.canvas("Overlay", 1);
    GameObject& cover = w.button("Cover", overlay, {0.5f, 0.5f}, {50, 50});
    EXPECT_EQ(w.ui->buttonAt(kOverlap), &btn(cover));
    overlay.getComponent<Canvas>()->sortOrder = -1;
    EXPECT_EQ(w.ui->buttonAt(kOverlap), &btn(front));

    // A child drawn over a button hands the press to its button (the label of a button).
    GameObject& label = w.image("Label", back, {0.5f, 0.5f}, {20, 20}, {-80, 0});
    EXPECT_EQ(w.ui->hitTest({382, 288}), &label);
    EXPECT_EQ(w.ui->buttonAt({382, 288}), &btn(back));
}

TEST_F(PointerTest, InactiveAndDisabledElementsAreIgnored) {
    front.setActive(false);
    EXPECT_EQ(w.ui->buttonAt(kOverlap), &btn(back));
    front.setActive(true);
    front.getComponent<UiImage>()->raycastTarget = false;
    EXPECT_EQ(w.ui->buttonAt(kOverlap), &btn(back));
    front.getComponent<UiImage>()->raycastTarget = true;
    front.getComponent<UiImage>()->setEnabled(false);
    EXPECT_EQ(w.ui->buttonAt(kOverlap), &btn(back));
    canvas.getComponent<Canvas>()->setEnabled(false);
    EXPECT_EQ(w.ui->hitTest(kBackOnly), nullptr);
}

TEST_F(PointerTest, ACanvasGroupThatLetsTouchesThroughHandsThemToWhatIsBelow) {
    GameObject& holder = w.engine.createObject("Holder", &canvas);
    front.setParent(&holder, false);
    auto& group = holder.addComponent<CanvasGroup>();
    group.blocksRaycasts = false;
    EXPECT_EQ(w.ui->buttonAt(kOverlap), &btn(back));
    EXPECT_EQ(w.ui->hitTest(kFrontOnly), nullptr);
    group.blocksRaycasts = true;
    EXPECT_EQ(w.ui->buttonAt(kOverlap), &btn(front));
}

TEST_F(PointerTest, ANonInteractableButtonBlocksButTakesNothing) {
    wire(back);
    wire(front);
    btn(front).interactable = false;
    EXPECT_EQ(w.ui->hitTest(kOverlap), &front);
    EXPECT_EQ(w.ui->buttonAt(kOverlap), nullptr);
    tap(kOverlap);
    EXPECT_EQ(rec.downs, 0);
    EXPECT_EQ(rec.clicks, 0);

    // The same through a canvas group that locks its branch.
    btn(front).interactable = true;
    front.addComponent<CanvasGroup>().interactable = false;
    EXPECT_FALSE(btn(front).usable());
    tap(kOverlap);
    EXPECT_EQ(rec.clicks, 0);
    EXPECT_FALSE(w.ui->clickButton(front));
    EXPECT_EQ(rec.clicks, 0);
}

TEST_F(PointerTest, AClickIsAReleaseOverTheSameButton) {
    wire(front);
    // Down and up over the button: down, up, click, each once, on the frames they arrive.
    w.pointerDown(kFrontOnly);
    EXPECT_EQ(rec.downs, 1);
    EXPECT_EQ(rec.clicks, 0);
    EXPECT_TRUE(btn(front).pressed());
    w.pointerMove({600, 300});
    w.pointerUp({600, 300});
    EXPECT_EQ(rec.ups, 1);
    EXPECT_EQ(rec.clicks, 1);
    EXPECT_FALSE(btn(front).pressed());

    // Pressed, then released away from it: up but no click.
    w.pointerDown(kFrontOnly);
    w.pointerUp(kNowhere);
    EXPECT_EQ(rec.downs, 2);
    EXPECT_EQ(rec.ups, 2);
    EXPECT_EQ(rec.clicks, 1);

    // Pressed on another button and released over this one: nothing here.
    w.pointerDown(kBackOnly);
    w.pointerUp(kFrontOnly);
    EXPECT_EQ(rec.downs, 2);
    EXPECT_EQ(rec.clicks, 1);

    // Pressed where there is nothing, released over it: nothing.
    w.pointerDown(kNowhere);
    w.pointerUp(kFrontOnly);
    EXPECT_EQ(rec.clicks, 1);

    // Made non-interactable while held: the release is not a click.
    w.pointerDown(kFrontOnly);
    btn(front).interactable = false;
    w.pointerUp(kFrontOnly);
    EXPECT_EQ(rec.clicks, 1);
}

TEST_F(PointerTest, TouchesPressButtonsLikeThePointer) {
    wire(front);
    w.engine.input().setTouches({Touch{7, kFrontOnly, {}, Touch::Phase::Began}});
    w.frame();
    EXPECT_EQ(rec.downs, 1);
    w.frame();  // the finger stays down
    EXPECT_EQ(rec.downs, 1);
    EXPECT_EQ(rec.clicks, 0);
    w.engine.input().setTouches({Touch{7, kFrontOnly, {}, Touch::Phase::Ended}});
    w.frame();
    EXPECT_EQ(rec.ups, 1);
    EXPECT_EQ(rec.clicks, 1);
}

TEST_F(PointerTest, ALockedPointerPressesNothing) {
    wire(front);
    w.engine.input().setPointerLocked(true);
    tap(kFrontOnly);
    EXPECT_EQ(rec.downs, 0);
    EXPECT_EQ(rec.clicks, 0);
    w.engine.input().setPointerLocked(false);
    tap(kFrontOnly);
    EXPECT_EQ(rec.clicks, 1);
}

TEST_F(PointerTest, EventListsRunTheirCallsInOrderWithTheirArguments) {
    btn(front).onClick.add(recorder, "Say", std::string("first"));
    btn(front).onClick.add(recorder, "Say", std::string("second"));
    btn(front).onClick.add(recorder, "Click");
    btn(front).onClick.add(back, "SetActive", false);
    tap(kFrontOnly);
    EXPECT_EQ(rec.lastText, "second");
    EXPECT_EQ(rec.clicks, 1);
    EXPECT_FALSE(back.activeSelf());
}

TEST_F(PointerTest, AVirtualButtonIsHeldWhileTheButtonIsPressed) {
    btn(front).virtualButton = "Fire1";
    Input& in = w.engine.input();
    w.pointerDown(kFrontOnly);
    w.frame();  // the press reaches the input layer at the start of the next frame
    EXPECT_TRUE(in.getButton("Fire1"));
    EXPECT_TRUE(in.getButtonDown("Fire1"));
    w.frames(5);
    EXPECT_TRUE(in.getButton("Fire1"));
    EXPECT_FALSE(in.getButtonDown("Fire1"));
    w.pointerUp(kFrontOnly);
    w.frame();
    EXPECT_FALSE(in.getButton("Fire1"));
    EXPECT_TRUE(in.getButtonUp("Fire1"));

    // Hidden while held (the interact button goes away): the virtual button lets go.
    w.pointerDown(kFrontOnly);
    w.frame();
    EXPECT_TRUE(in.getButton("Fire1"));
    front.setActive(false);
    w.frames(2);
    EXPECT_FALSE(in.getButton("Fire1"));
    w.pointerUp(kFrontOnly);
    EXPECT_FALSE(btn(front).pressed());
}

TEST_F(PointerTest, ClickButtonPressesReleasesAndClicksWhenUsable) {
    wire(front);
    btn(front).virtualButton = "Fire2";
    EXPECT_TRUE(w.ui->clickButton(front));
    EXPECT_EQ(rec.downs, 1);
    EXPECT_EQ(rec.ups, 1);
    EXPECT_EQ(rec.clicks, 1);
    // The virtual button goes down for one frame and up the next.
    w.frame();
    EXPECT_TRUE(w.engine.input().getButtonDown("Fire2"));
    w.frame();
    EXPECT_TRUE(w.engine.input().getButtonUp("Fire2"));

    btn(front).interactable = false;
    EXPECT_FALSE(w.ui->clickButton(front));
    btn(front).interactable = true;
    front.setActive(false);
    EXPECT_FALSE(w.ui->clickButton(front));
    EXPECT_FALSE(w.ui->clickButton(canvas));  // no button there
    EXPECT_EQ(rec.clicks, 1);
}

}  // namespace
}  // namespace hp::uitest
