// Screen-space drawing for the UI and for immediate-mode draws: coloured quads, textured quads and text
// runs, in pixels with the origin at the top left, drawn in the order they were added, after the 3D pass.
#pragma once

#include <string>
#include <vector>

#include "platform/render/text_layout.h"

namespace hp {

struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const UiRect&) const = default;
};

struct UiCommand {
    enum class Kind { Quad, Image, Text };
    Kind kind = Kind::Quad;
    UiRect rect;
    Color color = Color::white();  // quad colour, image tint
    TextureId texture{};
    UiRect uv{0, 0, 1, 1};  // image part, v down from the image's top
    std::string text;
    TextStyle style;
};

class UiDrawList {
  public:
    void quad(UiRect rect, Color color);
    // Draws `texture` (an image or a render texture) stretched into `rect`.
    void image(UiRect rect, TextureId texture, Color tint = Color::white(), UiRect uv = {0, 0, 1, 1});
    // Draws `text` inside `rect` aligned as the style says, wrapping at the rectangle's width when asked.
    void text(UiRect rect, std::string text, const TextStyle& style);

    // Multiplies every later command's alpha (canvas-group fades); 1 by default.
    void setAlpha(float alpha) { alpha_ = clamp01(alpha); }
    float alpha() const { return alpha_; }

    void clear();
    bool empty() const { return commands_.empty(); }
    const std::vector<UiCommand>& commands() const { return commands_; }

  private:
    std::vector<UiCommand> commands_;
    float alpha_ = 1.0f;
};

}  // namespace hp
