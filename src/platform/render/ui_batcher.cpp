/*
 * Converts a list of UI commands into one vertex array plus batches, each a run of vertices
 * sharing a texture. build clears the previous result, then sends quads and images straight to
 * addQuad, while addText lays text out and adds one quad per visible glyph. Commands are handled
 * in list order and batches are only appended, so later commands come later in the mesh.
 */
#include "platform/render/ui_batcher.h"

#include <cmath>

namespace hp {

namespace {
std::uint8_t toByte(float v) {
    // Clamping first keeps out-of-range colours from wrapping in the cast; 0.5 becomes 127.5 and
    // rounds to 128.
    return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f));
}
}  // namespace

void UiBatcher::addQuad(UiRect r, UiRect uv, Color c, TextureId texture) {
    if (c.a <= 0.0f || r.width == 0 || r.height == 0) return;
    // Only the last batch can grow. Textures A, B, A make three batches, because merging the two A
    // runs would change the drawing order.
    if (batches_.empty() || batches_.back().texture != texture)
        batches_.push_back({texture, static_cast<int>(vertices_.size()), 0});
    const std::uint8_t cr = toByte(c.r), cg = toByte(c.g), cb = toByte(c.b), ca = toByte(c.a);
    // Textures keep GL's bottom-up rows, so v (down from the top) becomes t = 1 - v.
    auto vtx = [&](float x, float y, float u, float v) {
        return UiVertex{x, y, u, 1.0f - v, cr, cg, cb, ca};
    };
    UiVertex tl = vtx(r.x, r.y, uv.x, uv.y);
    UiVertex tr = vtx(r.x + r.width, r.y, uv.x + uv.width, uv.y);
    UiVertex br = vtx(r.x + r.width, r.y + r.height, uv.x + uv.width, uv.y + uv.height);
    UiVertex bl = vtx(r.x, r.y + r.height, uv.x, uv.y + uv.height);
    // Two triangles sharing the top-left to bottom-right diagonal, six vertices without an index
    // buffer.
    vertices_.insert(vertices_.end(), {tl, tr, br, tl, br, bl});
    batches_.back().vertexCount += 6;
    ++quads_;
}

void UiBatcher::addText(const UiCommand& cmd, FontCache& fonts, RenderDevice& device, float scale) {
    TextStyle style = cmd.style;
    // Size and rectangle are scaled before layout, so wrapping and glyph sizes are worked out in
    // target pixels.
    style.size *= scale;
    UiRect rect{cmd.rect.x * scale, cmd.rect.y * scale, cmd.rect.width * scale, cmd.rect.height * scale};
    TextLayout layout = layoutText(fonts, cmd.text, style, rect.width);
    BakedFont* font = fonts.font(style.size);
    if (font == nullptr || layout.lines.empty()) return;
    // The atlas is uploaded the first time a text needs this font; the handle stays on the font
    // for later texts.
    if (!font->texture)
        font->texture = device.createTexture(font->atlasWidth, font->atlasHeight, font->rgba, true);
    float top = rect.y;
    // Text taller than its rectangle gives a negative offset here and spills evenly over both
    // edges.
    if (style.verticalAlign == TextVerticalAlign::Middle) top = rect.y + (rect.height - layout.height) * 0.5f;
    if (style.verticalAlign == TextVerticalAlign::Bottom) top = rect.y + rect.height - layout.height;
    for (std::size_t li = 0; li < layout.lines.size(); ++li) {
        const TextLine& line = layout.lines[li];
        float x = rect.x;
        if (style.align == TextAlign::Center) x = rect.x + (rect.width - line.width) * 0.5f;
        if (style.align == TextAlign::Right) x = rect.x + rect.width - line.width;
        // The line start and baseline snap to whole pixels; x keeps its fractions from glyph to
        // glyph after that.
        x = std::round(x);
        float baseline = std::round(top + layout.lineHeight * static_cast<float>(li) + layout.ascent);
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const BakedGlyph* g = font->glyph(layout.codepoints[i]);
            if (g == nullptr) continue;
            float s = layout.scale;
            // Subtracting the plain advance leaves just the kerning, which must shift this glyph
            // before it is placed. The first glyph of a line has no neighbour to its left.
            if (i > line.begin) x += layout.advances[i] - g->advance * s;  // kerning with the previous glyph
            // A glyph with an empty box, such as a space, adds no quad but still moves x.
            if (g->x1 > g->x0 && g->y1 > g->y0) {
                addQuad({x + g->x0 * s, baseline + g->y0 * s, (g->x1 - g->x0) * s, (g->y1 - g->y0) * s},
                        {g->u0, g->v0, g->u1 - g->u0, g->v1 - g->v0}, style.color, font->texture);
            }
            x += g->advance * s;
        }
    }
}

UiMesh UiBatcher::build(const UiDrawList& list, FontCache& fonts, RenderDevice& device, float scale) {
    vertices_.clear();
    batches_.clear();
    quads_ = 0;
    for (const UiCommand& cmd : list.commands()) {
        UiRect r{cmd.rect.x * scale, cmd.rect.y * scale, cmd.rect.width * scale, cmd.rect.height * scale};
        switch (cmd.kind) {
            case UiCommand::Kind::Quad:
                // The null texture handle marks a plain colour, so neighbouring plain quads share
                // a batch.
                addQuad(r, {0, 0, 1, 1}, cmd.color, TextureId{});
                break;
            case UiCommand::Kind::Image:
                addQuad(r, cmd.uv, cmd.color, cmd.texture);
                break;
            case UiCommand::Kind::Text:
                addText(cmd, fonts, device, scale);
                break;
        }
    }
    return UiMesh{vertices_, batches_};
}

}  // namespace hp
