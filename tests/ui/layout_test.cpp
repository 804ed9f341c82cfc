// Canvas scaling and rect layout: anchors, pivots, size deltas, scale, at several screen sizes.
#include <gtest/gtest.h>

#include <cmath>

#include "ui_test_world.h"

namespace hp::uitest {
namespace {

// Canvas rectangles have their origin at the bottom left, so y is the lower edge. The tolerance
// can be widened for values that went through a fractional scale.
void expectRect(const CanvasRect& r, float x, float y, float w, float h, float tol = 1e-3f) {
    EXPECT_NEAR(r.x, x, tol);
    EXPECT_NEAR(r.y, y, tol);
    EXPECT_NEAR(r.width, w, tol);
    EXPECT_NEAR(r.height, h, tol);
}

struct ScaleCase {
    Vec2 screen;
    float scale;
};

// The expected scale is the geometric mean of the width and height ratios to 1024 x 576. For 2048
// x 576 the ratios are 2 and 1, which gives sqrt(2 * 1) = 1.414, where a plain average would give
// 1.5.
TEST(CanvasScale, MatchesWidthAndHeightHalfAndHalf) {
    const ScaleCase cases[] = {
        {{1024, 576}, 1.0f},
        {{2048, 1152}, 2.0f},
        {{512, 288}, 0.5f},
        {{1280, 720}, 1.25f},
        {{2048, 576}, std::sqrt(2.0f)},  // twice as wide, as high: halfway in log terms
        {{1024, 1152}, std::sqrt(2.0f)},
    };
    Canvas canvas;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        EXPECT_NEAR(canvas.scaleFactor(c.screen), c.scale, 1e-4f);
        const Vec2 size = canvas.size(c.screen);
        // Canvas size times scale must give back the screen, so the canvas covers it exactly
        // whatever its shape: 2048 / 1.414 is about 1448 units wide.
        EXPECT_NEAR(size.x * c.scale, c.screen.x, 1e-2f);
        EXPECT_NEAR(size.y * c.scale, c.screen.y, 1e-2f);
    }
    canvas.matchWidthOrHeight = 0;  // width only
    EXPECT_NEAR(canvas.scaleFactor({2048, 576}), 2.0f, 1e-4f);
    canvas.matchWidthOrHeight = 1;  // height only
    EXPECT_NEAR(canvas.scaleFactor({2048, 576}), 1.0f, 1e-4f);
    canvas.scaleWithScreenSize = false;
    EXPECT_FLOAT_EQ(canvas.scaleFactor({2048, 1152}), 1.0f);
    // A screen with no size yet does not divide by zero.
    canvas.scaleWithScreenSize = true;
    EXPECT_FLOAT_EQ(canvas.scaleFactor({0, 0}), 1.0f);
}

// The vectors stand in the order of layoutRect's parameters, after the parent.
struct LayoutCase {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    CanvasRect expected;
};

// The size is the parent's size times the anchor span, plus the size delta; the pivot then lands
// on the anchor point plus the position. In the first case x is 512 + 10 - 0.5 * 100 = 472 and y
// is 288 + 20 - 0.5 * 50 = 283. When stretched, the delta is added to the parent's size: 1024 - 20
// = 1004.
TEST(RectLayout, AnchorsPivotsAndSizeDeltaPlaceTheRectInItsParent) {
    const CanvasRect parent{0, 0, 1024, 576};
    const LayoutCase cases[] = {
        {"centred point anchor",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10, 20},
         {100, 50},
         {472, 283, 100, 50}},
        {"top-right corner, pivot at its corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {100, 40},
         {914, 526, 100, 40}},
        {"bottom-left, pivot bottom-left", {0, 0}, {0, 0}, {0, 0}, {5, 7}, {30, 30}, {5, 7, 30, 30}},
        {"stretched and inset by 10", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {10, 10, 1004, 556}},
        {"top strip 60 high", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 60}, {0, 516, 1024, 60}},
        {"right half, shifted down", {0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, -8}, {0, 0}, {512, -8, 512, 576}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CanvasRect r = layoutRect(parent, c.anchorMin, c.anchorMax, c.pivot, c.position, c.sizeDelta);
        expectRect(r, c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    }
    // Inside a parent that is not at the origin.
    const CanvasRect inner = layoutRect({100, 50, 200, 100}, {1, 0}, {1, 0}, {1, 0}, {0, 0}, {20, 10});
    expectRect(inner, 280, 50, 20, 10);
}

TEST(RectLayout, ElementsFollowTheScreenAtTwoSizes) {
    UiWorld w;
    GameObject& canvas = w.canvas();
    GameObject& panel = w.engine.createObject("Panel", &canvas);
    auto& prt = panel.addComponent<RectTransform>();
    prt.stretch();
    prt.sizeDelta = {-40, -40};  // 20 in on every side
    GameObject& corner = w.element("Corner", panel, {1, 1}, {100, 40});
    // The pivot sits on the anchored corner, so the element touches the panel's corner from inside
    // at any screen size.
    corner.getComponent<RectTransform>()->pivot = {1, 1};
    GameObject& centre = w.element("Centre", panel, {0.5f, 0.5f}, {200, 100}, {0, 50});

    // Reference screen: canvas units are pixels.
    w.ui->setScreenSize({1024, 576});
    expectRect(*w.ui->rectOf(panel), 20, 20, 984, 536);
    expectRect(*w.ui->rectOf(corner), 904, 516, 100, 40);
    // The panel's centre is the screen's, 512 and 288. Raised by 50 and less half its own size,
    // the element starts at 512 - 100 = 412 and 288 + 50 - 50 = 288.
    expectRect(*w.ui->rectOf(centre), 412, 288, 200, 100);
    UiRect px = *w.ui->screenRectOf(corner);
    EXPECT_NEAR(px.x, 904, 1e-3f);
    EXPECT_NEAR(px.y, 20, 1e-3f);  // pixels are counted from the top

    // A wide phone screen: the canvas gets wider in canvas units, the corner stays 20 in from the corner.
    w.ui->setScreenSize({2340, 1080});
    Canvas* c = canvas.getComponent<Canvas>();
    // Takes the scale from the canvas itself, so the checks below test how layout and pixels agree
    // with it and not the scale formula. Here it is about 2.07, which makes the canvas about 1130
    // x 522 units.
    const float k = c->scaleFactor({2340, 1080});
    const Vec2 size = c->size({2340, 1080});
    EXPECT_GT(size.x, 1024);
    EXPECT_LT(size.y, 576);
    const CanvasRect r = *w.ui->rectOf(corner);
    EXPECT_NEAR(r.xMax(), size.x - 20, 1e-2f);
    EXPECT_NEAR(r.yMax(), size.y - 20, 1e-2f);
    EXPECT_NEAR(r.width, 100, 1e-3f);
    px = *w.ui->screenRectOf(corner);
    // The inset of 20 is in canvas units, so in pixels it grows with the scale, to about 41.
    EXPECT_NEAR(px.x + px.width, 2340 - 20 * k, 1e-2f);
    EXPECT_NEAR(px.y, 20 * k, 1e-2f);
    EXPECT_NEAR(px.width, 100 * k, 1e-2f);
    const CanvasRect mid = *w.ui->rectOf(centre);
    EXPECT_NEAR(mid.center().x, size.x / 2, 1e-2f);
    EXPECT_NEAR(mid.center().y, size.y / 2 + 50, 1e-2f);
}

// Unscaled, the panel would be at 312, 188 and measure 400 x 200. Halved about its central pivot
// it keeps its centre at 512, 288 and starts at 412, 238.
TEST(RectLayout, LocalScaleScalesAboutThePivotAndCarriesToChildren) {
    UiWorld w;
    GameObject& canvas = w.canvas();
    GameObject& panel = w.element("Panel", canvas, {0.5f, 0.5f}, {400, 200});
    GameObject& child = w.element("Child", panel, {0, 0}, {100, 50});
    child.getComponent<RectTransform>()->pivot = {0, 0};
    panel.transform().setLocalScale({0.5f, 0.5f, 1});

    const CanvasRect p = *w.ui->rectOf(panel);
    expectRect(p, 412, 238, 200, 100);  // same centre, half size
    // The child hangs from the panel's bottom-left corner, at half size.
    expectRect(*w.ui->rectOf(child), 412, 238, 50, 25);

    // A pivot at the left edge keeps that edge in place.
    panel.getComponent<RectTransform>()->pivot = {0, 0.5f};
    const CanvasRect q = *w.ui->rectOf(panel);
    EXPECT_NEAR(q.x, 512, 1e-3f);
    EXPECT_NEAR(q.width, 200, 1e-3f);
}

// The group takes over its panel's rectangle, so the leaf can anchor to it. The panel's top-right
// corner is at 662, 338, and the leaf's centred pivot puts its lower left corner 5 units back from
// that on both axes.
TEST(RectLayout, ObjectsWithoutRectTransformFillTheirParentAndInactiveOnesAreLeftOut) {
    UiWorld w;
    GameObject& canvas = w.canvas();
    GameObject& panel = w.element("Panel", canvas, {0.5f, 0.5f}, {300, 100});
    GameObject& group = w.engine.createObject("Group", &panel);
    GameObject& leaf = w.element("Leaf", group, {1, 1}, {10, 10});
    expectRect(*w.ui->rectOf(group), 362, 238, 300, 100);
    expectRect(*w.ui->rectOf(leaf), 657, 333, 10, 10);
    group.setActive(false);
    // An inactive parent takes its children out of the layout too, though the leaf itself was not
    // switched off.
    EXPECT_FALSE(w.ui->rectOf(group));
    EXPECT_FALSE(w.ui->rectOf(leaf));
    // Not under a canvas: not laid out at all.
    GameObject& loose = w.engine.createObject("Loose");
    loose.addComponent<RectTransform>();
    EXPECT_FALSE(w.ui->rectOf(loose));
}

// The world starts without the UI system, and the canvas and button exist before it is added. The
// system must therefore find canvases already there and not depend on being told of new ones.
TEST(UiSystemSetup, FindsCanvasesThatWentLiveBeforeTheSystemWasAdded) {
    UiWorld w(false);
    GameObject& canvas = w.canvas();
    GameObject& b = w.button("Button", canvas, {0.5f, 0.5f}, {100, 100});
    w.addSystem();
    EXPECT_TRUE(w.ui->rectOf(b));
    // The point is in input units, where 512, 288 is the middle of the screen and so inside the
    // centred button.
    EXPECT_EQ(w.ui->buttonAt({512, 288}), b.getComponent<UiButton>());
}

// Input units run from 0 to 1024 across and from 0 to 576 up, whatever the screen's shape. The two
// axes scale separately, by 1024 / 2340 and 576 / 1080, so these are not canvas units on a screen
// of another shape. The y axis is flipped, as pixels count down from the top.
TEST(UiSystemSetup, ScreenPixelsMapToInputReferenceUnits) {
    const Vec2 screen{2340, 1080};
    const Vec2 topLeft = UiSystem::screenToInput({0, 0}, screen);
    EXPECT_NEAR(topLeft.x, 0, 1e-4f);
    EXPECT_NEAR(topLeft.y, 576, 1e-4f);
    const Vec2 bottomRight = UiSystem::screenToInput({2340, 1080}, screen);
    EXPECT_NEAR(bottomRight.x, 1024, 1e-3f);
    EXPECT_NEAR(bottomRight.y, 0, 1e-3f);
    const Vec2 middle = UiSystem::screenToInput({1170, 540}, screen);
    EXPECT_NEAR(middle.x, 512, 1e-3f);
    EXPECT_NEAR(middle.y, 288, 1e-3f);
}

}  // namespace
}  // namespace hp::uitest
