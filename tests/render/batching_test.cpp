/*
 * Checks how draw items and HUD commands become device draw calls, without a GPU. InstanceBatcher
 * drops what the camera cannot see and gathers the rest into instanced groups; UiBatcher turns a
 * UiDrawList into runs of vertices that share a texture. FrameRenderer drives a device from
 * beginFrame to endFrame and reports the frame's counts. NullRenderDevice draws nothing but keeps
 * sizes and counts, so the tests compare numbers and ordering rather than pictures.
 */
#include <gtest/gtest.h>

#include "platform/render/frame_renderer.h"
#include "platform/render/instance_batcher.h"
#include "platform/render/null_render_device.h"
#include "platform/render/ui_batcher.h"

namespace hp {
namespace {

// The view only points into the vector, so the vector must outlive it and must not grow while the
// view is in use. With the near plane at 0.3 and the far plane at 500, the culling tests place
// their items around these limits.
RenderView cameraAtOrigin(const std::vector<DrawItem>& items) {
    RenderView v;
    v.view = cameraViewMatrix({0, 0, 0}, Quat::identity());
    v.projection = Mat4::perspective(60, 16.0f / 9.0f, 0.3f, 500);
    v.items = items.data();
    v.itemCount = static_cast<int>(items.size());
    return v;
}

// No flag marks an item as transparent: a colour with alpha below 1 is enough for the batcher to
// treat it so.
DrawItem box(Vec3 at, Color c = Color::white(), TextureId tex = TextureId{}, MeshKind mesh = MeshKind::Box) {
    DrawItem d;
    d.model = Mat4::trs(at, Quat::identity(), Vec3::one());
    d.mesh = mesh;
    d.material.color = c;
    d.material.texture = tex;
    return d;
}

// World space has +Z ahead and view space has -Z ahead, so the matrix flips depth, while x and y
// keep their signs for an unturned camera.
TEST(CameraView, LooksDownPlusZWithPlusXOnTheRight) {
    Mat4 v = cameraViewMatrix({1, 2, 3}, Quat::identity());
    Vec3 ahead = v.transformPoint({1, 2, 13});
    EXPECT_NEAR(ahead.z, -10, 1e-5f);              // in front is -Z in view space
    EXPECT_GT(v.transformPoint({2, 2, 13}).x, 0);  // world +X is screen right
    EXPECT_GT(v.transformPoint({1, 3, 13}).y, 0);
    Mat4 turned = cameraViewMatrix({0, 0, 0}, Quat::euler(0, 90, 0));  // yaw right: now facing +X
    EXPECT_NEAR(turned.transformPoint({5, 0, 0}).z, -5, 1e-4f);
}

TEST(InstanceBatcher, ManyBoxesOfManyColoursAreOneDrawCall) {
    std::vector<DrawItem> items;
    // Integer division stacks five layers of 40 by 10 boxes at z = 20 to 24, near enough the axis
    // that none is culled. The colours vary but all are opaque. Item 1 gets red (1 % 3) / 2 = 0.5,
    // the value looked for in instance 1.
    for (int i = 0; i < 2000; ++i)
        items.push_back(
            box({static_cast<float>(i % 40) - 20, static_cast<float>(i / 40 % 10) - 5, 20.0f + i / 400},
                Color{(i % 3) / 2.0f, 0.5f, 1.0f - (i % 7) / 6.0f, 1}));
    InstanceBatcher b;
    PreparedView p = b.prepare(cameraAtOrigin(items));
    // Colour travels with each instance, so only mesh, texture and transparency could split the
    // group, and here they are all equal.
    ASSERT_EQ(p.groups.size(), 1u);
    EXPECT_EQ(p.groups[0].count, 2000);
    EXPECT_EQ(p.instances.size(), 2000u);
    // Each instance keeps its own colour.
    EXPECT_FLOAT_EQ(p.instances[1].color[0], 0.5f);
}

TEST(InstanceBatcher, GroupsByMeshAndTextureAndDrawsTransparentLastFarToNear) {
    std::vector<DrawItem> items{box({0, 0, 10}, Color::white(), TextureId{7}),
                                box({0, 0, 10}, Color{1, 0, 0, 0.5f}),  // near, transparent
                                box({0, 0, 12}),
                                box({0, 0, 30}, Color{0, 1, 0, 0.5f}),  // far, transparent
                                box({1, 0, 10}, Color::white(), TextureId{}, MeshKind::Sphere),
                                box({2, 0, 10}, Color::white(), TextureId{7})};
    InstanceBatcher b;
    PreparedView p = b.prepare(cameraAtOrigin(items));
    // The groups are two boxes with texture 7, one untextured box, one sphere, and the two
    // transparent boxes together.
    ASSERT_EQ(p.groups.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(p.groups[i].transparent) << "opaque groups first";
    // A group's first is an offset into the instance array shared by all groups. The far box at z
    // = 30 must come first there although it was submitted after the near one, because blending
    // needs the farther surface drawn before the nearer.
    const InstanceGroup& glass = p.groups[3];
    EXPECT_TRUE(glass.transparent);
    ASSERT_EQ(glass.count, 2);  // neighbours with one mesh and texture share a draw
    EXPECT_FLOAT_EQ(p.instances[glass.first].color[1], 1.0f);      // green (far) first
    EXPECT_FLOAT_EQ(p.instances[glass.first + 1].color[0], 1.0f);  // then red (near)
    // The order among the opaque groups is left open, so the textured one is found by its texture
    // and not by its index.
    int textured = 0;
    for (const InstanceGroup& g : p.groups)
        if (g.texture == TextureId{7}) textured += g.count;
    EXPECT_EQ(textured, 2);
}

TEST(InstanceBatcher, DropsWhatTheCameraCannotSee) {
    // In turn: plainly visible, behind the camera, far off to the side, beyond the far plane, and
    // centred at 0.1, before the near plane at 0.3. The last is kept because its extent counts,
    // not its centre.
    std::vector<DrawItem> items{box({0, 0, 10}), box({0, 0, -10}), box({500, 0, 10}), box({0, 0, 600}),
                                box({0, 0, 0.1f})};
    // A huge plane behind the camera's side still reaches into view.
    DrawItem floor = box({0, -1, -20}, Color::white(), TextureId{}, MeshKind::Plane);
    // Replaces the unscaled model that box() made. The centre is 20 behind the camera, so only the
    // scaled extent can bring the plane into view; a test of centres alone would drop it.
    floor.model = Mat4::trs({0, -1, -20}, Quat::identity(), {10, 1, 10});
    items.push_back(floor);
    InstanceBatcher b;
    PreparedView p = b.prepare(cameraAtOrigin(items));
    EXPECT_EQ(p.instances.size(), 3u);  // ahead, touching the near plane, and the floor
}

TEST(NullRenderDevice, AcceptsEverythingAndKeepsTheBookkeeping) {
    NullRenderDevice device;
    // Four pixels of four bytes each, for the 2 x 2 texture.
    const std::uint8_t px[16] = {};
    TextureId t = device.createTexture(2, 2, px, true);
    EXPECT_NE(t, TextureId{});
    EXPECT_EQ(device.textureSize(t), (Vec2{2, 2}));
    // A size with a zero side yields the null id instead of a texture.
    EXPECT_EQ(device.createTexture(0, 5, {}, true), TextureId{});
    RenderTargetId rt = device.createRenderTarget(64, 32);
    ASSERT_NE(rt, RenderTargetId{});
    TextureId rtTex = device.renderTargetTexture(rt);
    EXPECT_EQ(device.textureSize(rtTex), (Vec2{64, 32}));
    EXPECT_EQ(device.renderTargetsAlive(), 1);

    // The null target id stands for the screen, whose size is given here as 100 x 50 and comes
    // back from readPixels below.
    device.beginFrame({RenderTargetId{}, 100, 50});
    RenderView view;
    view.clear = Color{0, 1, 0, 1};
    // The last two numbers are the first instance and the count, so each group draws one of the
    // two instances.
    InstanceGroup groups[2] = {{MeshKind::Box, TextureId{}, false, 0, 1}, {MeshKind::Quad, t, true, 1, 1}};
    InstanceData inst[2] = {};
    device.drawView({&view, groups, inst});
    UiVertex verts[6] = {};
    UiBatch batch{TextureId{}, 0, 6};
    device.drawUi({verts, std::span<const UiBatch>(&batch, 1)});
    device.drawView({});  // nothing to draw is fine
    // Two instance groups and one UI batch make three calls; the empty view adds none.
    EXPECT_EQ(device.drawCalls(), 3);
    device.endFrame();
    EXPECT_EQ(device.framesFinished(), 1);

    // The screen can still be read after endFrame, and it holds the clear colour of the view drawn
    // in that frame.
    auto img = device.readPixels(RenderTargetId{});
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 100);
    EXPECT_EQ(img->height, 50);
    // The last pixel of a 100 x 50 image; a green of 1.0 reads back as 255.
    EXPECT_EQ(img->at(99, 49).g, 255);  // the sky colour, everywhere
    EXPECT_FALSE(device.readPixels(RenderTargetId{999}));

    device.destroyRenderTarget(rt);
    device.destroyRenderTarget(rt);  // twice is harmless
    device.destroyTexture(t);
    device.destroyTexture(TextureId{12345});
    EXPECT_EQ(device.renderTargetsAlive(), 0);
    // The target's texture goes with the target, so its id no longer has a size even though it was
    // never destroyed by itself.
    EXPECT_EQ(device.textureSize(rtTex), std::nullopt);
}

TEST(UiBatcher, MergesNeighboursWithTheSameTextureAndSkipsInvisibleQuads) {
    NullRenderDevice device;
    FontCache fonts;
    UiDrawList list;
    list.quad({0, 0, 10, 10}, Color::white());
    list.quad({10, 0, 10, 10}, Color{1, 0, 0, 0.5f});
    list.image({0, 20, 10, 10}, TextureId{5});
    list.image({10, 20, 10, 10}, TextureId{5});
    list.quad({0, 40, 10, 10}, Color{1, 1, 1, 0});  // fully transparent: nothing to draw
    list.quad({0, 50, 10, 10}, Color::white());
    UiBatcher b;
    UiMesh mesh = b.build(list, fonts, device);
    // Only neighbours merge. The last quad shares the first two's lack of a texture but starts a
    // third batch, since joining it to them would draw it before the images.
    ASSERT_EQ(mesh.batches.size(), 3u);
    EXPECT_EQ(mesh.batches[0].vertexCount, 12);
    EXPECT_EQ(mesh.batches[1].texture, TextureId{5});
    // Six vertices a quad: 12 for the first two quads, 12 for the images and 6 for the last.
    // Vertex 12 is therefore the first one of the first image.
    EXPECT_EQ(mesh.vertices.size(), 30u);
    EXPECT_EQ(b.quads(), 5);
    // Image rows: the top of the rectangle samples the top of the picture (t = 1 in GL terms).
    EXPECT_FLOAT_EQ(mesh.vertices[12].y, 20.0f);
    EXPECT_FLOAT_EQ(mesh.vertices[12].v, 1.0f);
}

TEST(UiBatcher, TextBecomesOneQuadPerVisibleGlyphPlacedByAlignment) {
    NullRenderDevice device;
    FontCache fonts;
    // Without a font there would be no glyphs, and the bounds checks below would pass over an
    // empty vertex list.
    ASSERT_TRUE(fonts.loaded());
    struct Case {
        TextAlign align;
        TextVerticalAlign vertical;
        float minX, maxX, minY, maxY;  // where the glyphs must land inside a 400 x 200 box
    };
    // The three windows share no area: x runs 0 to 120, 120 to 280 and 280 to 400, with y in a
    // separate band for each. Text placed by the wrong alignment therefore leaves its window.
    const Case cases[] = {{TextAlign::Left, TextVerticalAlign::Top, 0, 120, 0, 40},
                          {TextAlign::Center, TextVerticalAlign::Middle, 120, 280, 80, 120},
                          {TextAlign::Right, TextVerticalAlign::Bottom, 280, 400, 160, 200}};
    for (const Case& c : cases) {
        UiDrawList list;
        TextStyle style;
        style.size = 24;
        style.align = c.align;
        style.verticalAlign = c.vertical;
        list.text({0, 0, 400, 200}, "Hall Pass", style);
        UiBatcher b;
        UiMesh mesh = b.build(list, fonts, device);
        EXPECT_EQ(b.quads(), 8);  // nine characters, one of them a space
        ASSERT_EQ(mesh.batches.size(), 1u);
        EXPECT_NE(mesh.batches[0].texture, TextureId{});  // the atlas went to the device
        for (const UiVertex& v : mesh.vertices) {
            EXPECT_GE(v.x, c.minX);
            EXPECT_LE(v.x, c.maxX);
            EXPECT_GE(v.y, c.minY);
            EXPECT_LE(v.y, c.maxY);
        }
    }
}

TEST(UiDrawList, AlphaMultipliesLaterCommands) {
    UiDrawList list;
    list.quad({0, 0, 1, 1}, Color{1, 1, 1, 0.8f});
    // The alpha is multiplied in when a command is recorded, so the first quad keeps 0.8 while the
    // second gets 0.8 * 0.5 = 0.4. The text's default colour is opaque and ends at 0.5.
    list.setAlpha(0.5f);
    list.quad({0, 0, 1, 1}, Color{1, 1, 1, 0.8f});
    TextStyle s;
    list.text({0, 0, 1, 1}, "x", s);
    EXPECT_FLOAT_EQ(list.commands()[0].color.a, 0.8f);
    EXPECT_FLOAT_EQ(list.commands()[1].color.a, 0.4f);
    EXPECT_FLOAT_EQ(list.commands()[2].style.color.a, 0.5f);
    // Clearing also puts the alpha back to 1; otherwise a reused list would start out faded.
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_FLOAT_EQ(list.alpha(), 1.0f);
}

TEST(FrameRenderer, MissingTextureIsReportedOnceAndDrawsUntextured) {
    std::vector<std::string> lines;
    FrameRendererSettings s;
    s.assetRoot = "/nonexistent-assets";
    // The callback writes into lines by reference, so lines is declared before the renderer and
    // outlives it.
    s.log = [&](const std::string& l) { lines.push_back(l); };
    FrameRenderer r(std::make_unique<NullRenderDevice>(), s);
    EXPECT_EQ(r.texture("Textures/Missing.png"), TextureId{});
    // The failure is remembered: asking again gives the same null id without a second log line, so
    // a texture requested every frame cannot flood the log.
    EXPECT_EQ(r.texture("Textures/Missing.png"), TextureId{});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Textures/Missing.png"), std::string::npos);
    EXPECT_EQ(r.texture(""), TextureId{});
    EXPECT_EQ(lines.size(), 1u);
}

TEST(FrameRenderer, CountsViewsObjectsAndDrawCalls) {
    FrameRenderer r(std::make_unique<NullRenderDevice>());
    std::vector<DrawItem> items;
    // Boxes and spheres alternate, yet the opaque items need only two draws of 25 instances each,
    // because the batcher may reorder them by mesh.
    for (int i = 0; i < 50; ++i)
        items.push_back(
            box({0, 0, 10.0f + i}, Color::white(), TextureId{}, i % 2 ? MeshKind::Sphere : MeshKind::Box));
    items.push_back(box({0, 0, -10}));  // behind
    r.beginFrame(320, 200);
    r.drawView(cameraAtOrigin(items));
    UiDrawList hud;
    hud.quad({0, 0, 10, 10}, Color::white());
    r.drawUi(hud);
    const FrameStats& s = r.endFrame();
    EXPECT_EQ(s.views, 1);
    // Objects counts what was submitted, 50 in front and 1 behind; instances counts what is left
    // after culling.
    EXPECT_EQ(s.objects, 51);
    EXPECT_EQ(s.instances, 50);
    EXPECT_EQ(s.drawCalls, 3);  // boxes, spheres, the HUD
    EXPECT_EQ(s.uiQuads, 1);
}

}  // namespace
}  // namespace hp
