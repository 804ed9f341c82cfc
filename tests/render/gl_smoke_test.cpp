/*
 * Clears a 64 by 32 frame to red through a view given no items, then reads the picture back to
 * check its width and one pixel.
 */
#include <gtest/gtest.h>

#include "gl_test_context.h"

namespace hp {
namespace {

TEST(RenderGlSmoke, ClearsTheScreenTarget) {
    auto ctx = test::GlContext::open();
    std::string why;
    auto renderer = ctx->makeRenderer(&why);
    ASSERT_NE(renderer, nullptr) << why;
    renderer->beginFrame(64, 32);
    RenderView view;
    view.clear = Color{1, 0, 0, 1};
    // Aspect 2 is the frame's 64 / 32.
    view.projection = Mat4::perspective(60, 2, 0.1f, 100);
    renderer->drawView(view);
    renderer->endFrame();
    auto img = renderer->readPixels();
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 64);
    EXPECT_EQ(img->at(10, 10).r, 255);
    EXPECT_EQ(img->at(10, 10).g, 0);
    std::cout << renderer->device().name() << "\n";
}

}  // namespace
}  // namespace hp
