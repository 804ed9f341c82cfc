// Turning the laid-out canvases into the renderer's screen-space draw list.
#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"

namespace hp {

namespace {

// Walks the laid-out nodes in order and turns each one's images, then its texts, then a focus
// frame into quads, textured rectangles and text in pixels. PixelFrame maps canvas rectangles (y
// up) to screen rectangles (y down), and everything after it works in pixels. Images go through
// drawImage, which fits the aspect first and then cuts the fill, handing radial fills to
// emitRadial; text gets its size from bestFitSize. The list's alpha is state shared by successive
// draw calls, so it is set before a node draws and put back to 1 at the end.
struct PixelFrame {
    float scale;    // pixels per canvas unit
    float screenH;  // pixels
    UiRect toPixels(const CanvasRect& r) const {
        // The top edge in canvas units becomes the pixel y: with scale 2 on a 1080 pixel screen,
        // {10, 20, 100, 50} gives y = 1080 - 70 * 2 = 940 and a size of 200 by 100.
        return {r.x * scale, screenH - (r.y + r.height) * scale, r.width * scale, r.height * scale};
    }
};

TextAlign horizontalOf(TextAnchor a) {
    // Anchors count along rows of three, so the remainder is the column and the quotient in
    // verticalOf is the row: 5 is right (5 % 3 = 2) and middle (5 / 3 = 1).
    switch (static_cast<int>(a) % 3) {
        case 1:
            return TextAlign::Center;
        case 2:
            return TextAlign::Right;
        default:
            return TextAlign::Left;
    }
}

TextVerticalAlign verticalOf(TextAnchor a) {
    switch (std::clamp(static_cast<int>(a), 0, 8) / 3) {
        case 1:
            return TextVerticalAlign::Middle;
        case 2:
            return TextVerticalAlign::Bottom;
        default:
            return TextVerticalAlign::Top;
    }
}

Color multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Emits `rect` (pixels) with the texture part `uv`; a plain quad when there is no texture.
void emit(UiDrawList& out, UiRect rect, TextureId texture, Color color, UiRect uv) {
    // A fill of 0 arrives here as a zero width or height and draws nothing.
    if (rect.width <= 0 || rect.height <= 0) return;
    if (texture)
        out.image(rect, texture, color, uv);
    else
        out.quad(rect, color);
}

// A radial fill as rows of runs: each cell of a grid over the image is in when the angle of its centre,
// measured from the fill origin in the fill direction, lies within the filled sweep.
void emitRadial(UiDrawList& out, UiRect rect, TextureId texture, Color color, const UiImage& img) {
    const float fill = img.clampedFill();
    if (fill <= 0) return;
    // A full circle needs no grid; one quad covers it.
    if (fill >= 1) return emit(out, rect, texture, color, {0, 0, 1, 1});
    // Cells are about two pixels wide and high until the caps stretch them: an image 300 wide and
    // 100 high gets 128 columns and 50 rows.
    const int rows = std::clamp(static_cast<int>(std::lround(rect.height / 2)), 1, 64);
    const int cols = std::clamp(static_cast<int>(std::lround(rect.width / 2)), 1, 128);
    // Start directions (v up): 0 bottom, 1 right, 2 top, 3 left.
    const float startAngle[4] = {-kPi / 2, 0, kPi / 2, kPi};
    const float start = startAngle[std::clamp(img.fillOrigin, 0, 3)];
    const float sweep = fill * 2 * kPi;
    auto inside = [&](float u, float v) {
        const float dx = u - 0.5f, dy = v - 0.5f;
        // Example: origin 2 (top), clockwise, fill 0.5. A point right of the centre has angle 0,
        // less pi/2, negated to pi/2, below the sweep of pi, so it is in. A point to the left ends
        // at -pi/2, wraps to 3pi/2 and is out.
        float a = std::atan2(dy, dx) - start;  // counter-clockwise from the start
        if (img.fillClockwise) a = -a;
        a = std::fmod(a, 2 * kPi);
        // fmod keeps the sign of its argument, so negative angles still need a turn added before
        // the comparison.
        if (a < 0) a += 2 * kPi;
        return a < sweep;
    };
    for (int r = 0; r < rows; ++r) {
        // Row r counted from the top of the image (pixels go down, v goes up).
        const float vTop = 1.0f - static_cast<float>(r) / static_cast<float>(rows);
        const float vBottom = 1.0f - static_cast<float>(r + 1) / static_cast<float>(rows);
        const float vMid = (vTop + vBottom) * 0.5f;
        int c = 0;
        // Neighbouring filled cells merge into one rectangle. A row can hold more than one run, so
        // the scan goes on after each.
        while (c < cols) {
            auto uAt = [&](int k) { return (static_cast<float>(k) + 0.5f) / static_cast<float>(cols); };
            if (!inside(uAt(c), vMid)) {
                ++c;
                continue;
            }
            // Cell c has just passed the test, so end moves at least one past it and the outer
            // loop always advances.
            int end = c;
            while (end < cols && inside(uAt(end), vMid)) ++end;
            const float u0 = static_cast<float>(c) / static_cast<float>(cols);
            const float u1 = static_cast<float>(end) / static_cast<float>(cols);
            UiRect part{rect.x + u0 * rect.width, rect.y + (1 - vTop) * rect.height, (u1 - u0) * rect.width,
                        (vTop - vBottom) * rect.height};
            // Texture v runs down from the top here, hence 1 - vTop, the same fraction that places
            // the part on screen.
            emit(out, part, texture, color, {u0, 1 - vTop, u1 - u0, vTop - vBottom});
            c = end;
        }
    }
}

void drawImage(UiDrawList& out, const UiImage& img, UiRect rect, Color color, const UiDrawResources& res) {
    TextureId texture{};
    if (!img.sprite.empty() && res.texture) texture = res.texture(img.sprite);
    // Fitting comes before the fill so that the fill fraction applies to the visible picture and
    // not to the empty margins.
    if (img.preserveAspect && texture && res.textureSize) {
        if (auto size = res.textureSize(texture); size && size->x > 0 && size->y > 0) {
            const float aspect = size->x / size->y;
            // Too wide for the texture: a square texture in 200 by 100 becomes 100 wide and moves
            // right by 50. The floor on the height avoids dividing by zero.
            if (rect.width / std::max(rect.height, 1e-6f) > aspect) {
                const float w = rect.height * aspect;
                rect.x += (rect.width - w) * 0.5f;
                rect.width = w;
            } else {
                const float h = rect.width / aspect;
                rect.y += (rect.height - h) * 0.5f;
                rect.height = h;
            }
        }
    }
    const float f = img.clampedFill();
    switch (img.fillMethod) {
        case FillMethod::Horizontal: {
            // The texture is cropped along with the rectangle, not squeezed: at 0.25 from the
            // right, the last quarter of the image shows the last quarter of the texture.
            if (img.fillOrigin == 1)
                emit(out, {rect.x + rect.width * (1 - f), rect.y, rect.width * f, rect.height}, texture,
                     color, {1 - f, 0, f, 1});
            else
                emit(out, {rect.x, rect.y, rect.width * f, rect.height}, texture, color, {0, 0, f, 1});
            break;
        }
        case FillMethod::Vertical: {
            if (img.fillOrigin == 1)  // from the top
                emit(out, {rect.x, rect.y, rect.width, rect.height * f}, texture, color, {0, 0, 1, f});
            else
                emit(out, {rect.x, rect.y + rect.height * (1 - f), rect.width, rect.height * f}, texture,
                     color, {0, 1 - f, 1, f});
            break;
        }
        case FillMethod::Radial360:
            emitRadial(out, rect, texture, color, img);
            break;
        case FillMethod::None:
        default:
            emit(out, rect, texture, color, {0, 0, 1, 1});
            break;
    }
}

// Returns pixels, while the sizes tried are whole canvas units. The search relies on a size
// fitting whenever a larger one does.
float bestFitSize(const UiText& t, UiRect rect, float pixelsPerUnit, const UiDrawResources& res) {
    if (!t.bestFit || !res.measureText) return t.fontSize * pixelsPerUnit;
    int lo = static_cast<int>(std::ceil(std::max(1.0f, t.minSize)));
    int hi = static_cast<int>(std::floor(std::max(t.maxSize, static_cast<float>(lo))));
    auto fits = [&](int size) {
        TextSize s =
            res.measureText(t.text, static_cast<float>(size) * pixelsPerUnit, t.wrap ? rect.width : 0);
        // Half a pixel of slack keeps rounding in the measurement from rejecting a size.
        return s.height <= rect.height + 0.5f && s.width <= rect.width + 0.5f;
    };
    // The smallest size is used even when it overflows. Past this line lo is known to fit, which
    // the search below preserves.
    if (!fits(lo)) return static_cast<float>(lo) * pixelsPerUnit;
    while (lo < hi) {
        // Rounding up is what ends the loop: with lo 10 and hi 11, rounding down would try 10
        // again and again.
        const int mid = (lo + hi + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return static_cast<float>(lo) * pixelsPerUnit;
}

}  // namespace

void UiSystem::buildDrawList(UiDrawList& out, const UiDrawResources& res) const {
    for (const UiNode& n : nodes()) {
        if (n.alpha <= 0) continue;
        const PixelFrame frame{n.canvas->scaleFactor(screen_), screen_.y};
        const UiRect rect = frame.toPixels(n.rect);
        out.setAlpha(n.alpha);
        auto* button = n.object->getComponent<UiButton>();
        for (auto* img : n.object->getComponents<UiImage>()) {
            if (!img->enabled()) continue;
            Color c = img->color;
            // A disabled button component leaves the image's own colour alone.
            if (button && button->enabled()) c = multiply(c, button->currentTint());
            drawImage(out, *img, rect, c, res);
        }
        for (auto* txt : n.object->getComponents<UiText>()) {
            if (!txt->enabled() || txt->text.empty()) continue;
            TextStyle style;
            // The absolute value keeps the font size from going negative on a node flipped
            // vertically.
            const float unitsToPixels = frame.scale * std::fabs(n.scale.y);
            style.size = bestFitSize(*txt, rect, unitsToPixels, res);
            style.color = txt->color;
            style.align = horizontalOf(txt->alignment);
            style.verticalAlign = verticalOf(txt->alignment);
            style.wrap = txt->wrap;
            style.lineSpacing = txt->lineSpacing;
            out.text(rect, txt->text, style);
        }
        // The focus is rechecked only on a navigation key, so the button may have become unusable
        // since; usable() hides the frame then.
        if (button && navigating_ && focus_.get() == button && button->usable()) {
            // The keyboard and pad focus: a bright frame just outside the button, readable on any colour
            // (a dark line inside a light one).
            const float w = std::max(2.0f, 3.0f * frame.scale);
            // Each band is w thick: at scale 1, w is 3, the light band spans 6 to 3 pixels outside
            // the button and the dark one 3 to 0.
            const UiRect outer{rect.x - 2 * w, rect.y - 2 * w, rect.width + 4 * w, rect.height + 4 * w};
            const UiRect inner{rect.x - w, rect.y - w, rect.width + 2 * w, rect.height + 2 * w};
            auto frameOf = [&out](UiRect r, float t, Color c) {
                out.quad({r.x, r.y, r.width, t}, c);
                out.quad({r.x, r.y + r.height - t, r.width, t}, c);
                out.quad({r.x, r.y, t, r.height}, c);
                out.quad({r.x + r.width - t, r.y, t, r.height}, c);
            };
            // The frame stays fully opaque on a faded panel; the next node sets its own alpha.
            out.setAlpha(1);
            frameOf(outer, w, Color{1.0f, 0.86f, 0.2f, 1});
            frameOf(inner, w, Color{0.1f, 0.08f, 0.02f, 1});
        }
    }
    out.setAlpha(1);
}

}  // namespace hp
