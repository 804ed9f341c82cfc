// The draw list the UI hands to the renderer: order, pixel rectangles, colours and alpha, text styles,
// textures and fills.
#include <gtest/gtest.h>

#include "platform/render/null_render_device.h"
#include "platform/ui/ui_render_bridge.h"
#include "ui_test_world.h"

namespace hp::uitest {
namespace {

// Gives the draw tests a world with one canvas at the default 1024 x 576 screen, so canvas units
// and pixels agree until a test changes the screen size. Rectangles in the list count y down from
// the top of the screen, while anchors and pivots count it up from the bottom.
struct DrawTest : ::testing::Test {
    UiWorld w;
    GameObject& canvas = w.canvas();
    UiDrawList list;

    // Clears the list before refilling it, so the result holds one build and not the sum of
    // several. The reference points into the shared list, which the next call overwrites; the
    // tests that build repeatedly therefore copy it with a plain auto. Without an argument the
    // resources are empty: no texture lookup and no text measure.
    const std::vector<UiCommand>& build(const UiDrawResources& res = {}) {
        list.clear();
        w.ui->buildDrawList(list, res);
        return list.commands();
    }
};

// Allows a thousandth of a pixel for the float arithmetic of scaling and anchoring.
void expectPixels(const UiRect& r, float x, float y, float wd, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, wd, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

// The panel is centred, so its left edge is (1024 - 400) / 2 = 312 and its top (576 - 200) / 2 =
// 188. The title is the panel's child and comes straight after it, ahead of the corner image,
// which was added to the canvas later.
TEST_F(DrawTest, CommandsComeInHierarchyOrderInScreenPixels) {
    GameObject& panel = w.image("Panel", canvas, {0.5f, 0.5f}, {400, 200});
    panel.getComponent<UiImage>()->color = {0, 0, 1, 0.5f};
    GameObject& title = w.text("Title", panel, "Level 3");
    auto& t = *title.getComponent<UiText>();
    t.fontSize = 24;
    t.alignment = TextAnchor::MiddleCenter;
    t.color = Color::white();
    GameObject& corner = w.image("Corner", canvas, {0, 1}, {50, 50});
    // With the pivot on the anchored corner the whole image lies on the screen; a centred pivot
    // would leave three quarters of it outside.
    corner.getComponent<RectTransform>()->pivot = {0, 1};

    auto cmds = build();
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].kind, UiCommand::Kind::Quad);
    expectPixels(cmds[0].rect, 312, 188, 400, 200);
    EXPECT_EQ(cmds[0].color, (Color{0, 0, 1, 0.5f}));
    EXPECT_EQ(cmds[1].kind, UiCommand::Kind::Text);
    EXPECT_EQ(cmds[1].text, "Level 3");
    EXPECT_FLOAT_EQ(cmds[1].style.size, 24);
    EXPECT_EQ(cmds[1].style.align, TextAlign::Center);
    EXPECT_EQ(cmds[1].style.verticalAlign, TextVerticalAlign::Middle);
    expectPixels(cmds[2].rect, 0, 0, 50, 50);  // top-left corner of the screen

    // Twice the screen: twice the pixels, twice the text size.
    w.ui->setScreenSize({2048, 1152});
    cmds = build();
    expectPixels(cmds[0].rect, 624, 376, 800, 400);
    EXPECT_FLOAT_EQ(cmds[1].style.size, 48);

    // Inactive branches are not drawn; a higher sort order draws later.
    panel.setActive(false);
    // The screen is still 2048 x 1152, so the widths below are twice those given here: 20 becomes
    // 40, 50 becomes 100 and 10 becomes 20. The widths differ so that they can tell which image a
    // command came from.
    GameObject& top = w.canvas("Top", 5);
    w.image("Veil", top, {0.5f, 0.5f}, {10, 10});
    GameObject& low = w.canvas("Low", -5);
    w.image("Floor", low, {0.5f, 0.5f}, {20, 20});
    cmds = build();
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_NEAR(cmds[0].rect.width, 40, 1e-3f);   // Floor
    EXPECT_NEAR(cmds[1].rect.width, 100, 1e-3f);  // Corner
    EXPECT_NEAR(cmds[2].rect.width, 20, 1e-3f);   // Veil
}

// The panel is a bare element with no graphic, so the single command is the button's. The group's
// alpha multiplies the alpha of the button's state colour and leaves red alone: 0.5 * 1 = 0.5 when
// enabled, 0.5 * 0.5 = 0.25 when disabled.
TEST_F(DrawTest, CanvasGroupsFadeAndButtonsTintByState) {
    GameObject& panel = w.element("Panel", canvas, {0.5f, 0.5f}, {400, 200});
    panel.addComponent<CanvasGroup>().setAlpha(0.5f);
    GameObject& b = w.button("OK", panel, {0.5f, 0.5f}, {100, 40});
    auto& button = *b.getComponent<UiButton>();
    button.normalColor = {1, 1, 1, 1};
    button.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
    auto cmds = build();
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_FLOAT_EQ(cmds[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(cmds[0].color.r, 1);
    button.interactable = false;
    cmds = build();
    EXPECT_FLOAT_EQ(cmds[0].color.r, 0.5f);
    EXPECT_FLOAT_EQ(cmds[0].color.a, 0.25f);
    // Fully transparent branches produce nothing.
    panel.getComponent<CanvasGroup>()->setAlpha(0);
    EXPECT_TRUE(build().empty());
}

TEST_F(DrawTest, TexturesComeFromTheRendererAndFillsCropThem) {
    GameObject& bar = w.image("TimerBar", canvas, {0, 0}, {200, 20});
    // Puts the bar's bottom-left corner on the screen's, so its top edge is at 576 - 20 = 556
    // pixels.
    bar.getComponent<RectTransform>()->pivot = {0, 0};
    auto& img = *bar.getComponent<UiImage>();
    img.sprite = "Textures/bar.png";
    img.fillMethod = FillMethod::Horizontal;
    img.fillAmount = 0.25f;
    std::vector<std::string> asked;
    UiDrawResources res;
    res.texture = [&](const std::string& path) {
        asked.push_back(path);
        return TextureId{42};
    };
    auto cmds = build(res);
    ASSERT_EQ(cmds.size(), 1u);
    // Must be compared before the next build, since later builds add to the same list. One entry
    // means the path was looked up once for this image.
    EXPECT_EQ(asked, std::vector<std::string>{"Textures/bar.png"});
    EXPECT_EQ(cmds[0].kind, UiCommand::Kind::Image);
    EXPECT_EQ(cmds[0].texture, TextureId{42});
    // A quarter of 200 is 50 pixels, and the texture is cropped by the same share, so the picture
    // is cut off and not squeezed.
    expectPixels(cmds[0].rect, 0, 556, 50, 20);
    EXPECT_NEAR(cmds[0].uv.width, 0.25f, 1e-6f);

    img.fillOrigin = 1;  // from the right
    cmds = build(res);
    expectPixels(cmds[0].rect, 150, 556, 50, 20);
    EXPECT_NEAR(cmds[0].uv.x, 0.75f, 1e-6f);

    img.fillMethod = FillMethod::Vertical;
    img.fillOrigin = 0;  // from the bottom
    img.fillAmount = 0.5f;
    cmds = build(res);
    // Half of 20 is 10 pixels, kept at the bottom: 556 + 10 = 566. The matching texture part
    // starts at 0.5, because v also runs downwards here.
    expectPixels(cmds[0].rect, 0, 566, 200, 10);
    EXPECT_NEAR(cmds[0].uv.y, 0.5f, 1e-6f);

    // A missing texture draws a plain rectangle.
    res.texture = [](const std::string&) { return TextureId{0}; };
    EXPECT_EQ(build(res)[0].kind, UiCommand::Kind::Quad);
}

// A radial fill comes out as a set of rectangles, so the test checks their total area and extent
// and not their number. The image spans 448 to 576 across, with its centre at 512.
TEST_F(DrawTest, ARadialFillCoversItsShareOfTheImage) {
    GameObject& clock = w.image("Clock", canvas, {0.5f, 0.5f}, {128, 128});
    auto& img = *clock.getComponent<UiImage>();
    img.fillMethod = FillMethod::Radial360;
    img.fillOrigin = 2;  // from the top, clockwise
    for (float fill : {0.25f, 0.5f, 0.8f}) {
        SCOPED_TRACE(fill);
        img.fillAmount = fill;
        auto cmds = build();
        ASSERT_FALSE(cmds.empty());
        float area = 0;
        // Start beyond any pixel position, so the first command sets both limits.
        float minX = 1e9f, maxX = -1e9f;
        for (auto& c : cmds) {
            area += c.rect.width * c.rect.height;
            minX = std::min(minX, c.rect.x);
            maxX = std::max(maxX, c.rect.x + c.rect.width);
        }
        // Adding up areas counts overlapping pieces twice, so this also catches overlaps of any
        // size. For a fill of 0.25 the sum should be near 4096 of 16384 square pixels.
        EXPECT_NEAR(area / (128 * 128), fill, 0.03f);
        if (fill <= 0.5f) {
            // Clockwise from the top the first half lies right of the centre.
            EXPECT_GE(minX, 512 - 1e-3f);
        }
        EXPECT_LE(maxX, 576 + 1e-3f);
    }
    img.fillAmount = 0;
    EXPECT_TRUE(build().empty());
    img.fillAmount = 1;
    // A full circle needs no pieces: the image is drawn as one rectangle.
    EXPECT_EQ(build().size(), 1u);
}

TEST_F(DrawTest, BestFitPicksTheLargestSizeThatFits) {
    GameObject& label = w.text("Label", canvas, "Watch video to unlock eggs!");
    label.getComponent<RectTransform>()->place({0.5f, 0.5f}, {200, 40});
    auto& t = *label.getComponent<UiText>();
    t.bestFit = true;
    t.minSize = 8;
    t.maxSize = 60;
    // Without wrapping the text stays on one line, so the width alone decides the size.
    t.wrap = false;
    UiDrawResources res;
    // A fixed-pitch measure: each character half the size wide, one line the size high.
    res.measureText = [](std::string_view text, float size, float) {
        return TextSize{static_cast<float>(text.size()) * size * 0.5f, size, 1};
    };
    auto cmds = build(res);
    ASSERT_EQ(cmds.size(), 1u);
    // 27 characters in 200 wide: 200 / 13.5 = 14.8, so 14.
    EXPECT_FLOAT_EQ(cmds[0].style.size, 14);
    // Without a measure, the font size stands.
    t.fontSize = 20;
    EXPECT_FLOAT_EQ(build()[0].style.size, 20);
}

}  // namespace
}  // namespace hp::uitest

namespace hp::uitest {
namespace {

// Runs best fit with real font measures in place of a made-up one, then passes the list through a
// whole frame on a device that draws nothing.
TEST(DrawThroughRenderer, TheHudDrawsWithTheRealFontAndTextureCache) {
    UiWorld w;
    GameObject& canvas = w.canvas();
    GameObject& label =
        w.text("Label", canvas, "You were supposed to wait until the teacher was not looking.");
    label.getComponent<RectTransform>()->place({0.5f, 0.5f}, {300, 80});
    auto& t = *label.getComponent<UiText>();
    t.bestFit = true;
    t.minSize = 6;
    t.maxSize = 60;
    GameObject& icon = w.image("Icon", canvas, {0, 0}, {64, 64});
    icon.getComponent<UiImage>()->sprite = "Textures/does-not-exist.png";

    // Declared before the renderer so that it outlives it: the log callback holds a reference to
    // this vector.
    std::vector<std::string> logLines;
    FrameRendererSettings settings;
    settings.log = [&](const std::string& line) { logLines.push_back(line); };
    FrameRenderer renderer(std::make_unique<NullRenderDevice>(), settings);
    if (!renderer.fonts().loaded()) GTEST_SKIP() << "no DejaVu Sans on this machine";

    UiDrawList list;
    w.ui->buildDrawList(list, drawResourcesFrom(renderer));
    ASSERT_EQ(list.commands().size(), 2u);
    const UiCommand& text = list.commands()[0];
    // The size must lie strictly between the limits. At 60 the search would have stopped at the
    // limit, and the check one size up would prove nothing.
    EXPECT_GT(text.style.size, 6);
    EXPECT_LT(text.style.size, 60);
    const TextSize fitted = renderer.measureText(text.text, text.style.size, text.rect.width);
    EXPECT_LE(fitted.height, text.rect.height + 0.5f);
    // One size larger must overflow the height at the same wrapping width, which shows that the
    // chosen size is the largest that fits and not merely one that does.
    const TextSize bigger = renderer.measureText(text.text, text.style.size + 1, text.rect.width);
    EXPECT_GT(bigger.height, text.rect.height + 0.5f);
    // The missing texture draws as a plain rectangle, and says so once in the log.
    EXPECT_EQ(list.commands()[1].kind, UiCommand::Kind::Quad);
    EXPECT_FALSE(logLines.empty());

    renderer.beginFrame(1024, 576);
    renderer.drawUi(list);
    renderer.endFrame();
}

}  // namespace
}  // namespace hp::uitest
