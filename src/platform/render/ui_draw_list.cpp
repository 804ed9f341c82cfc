/*
 * Each call appends one command with the current alpha already multiplied in, so a later change of
 * alpha leaves earlier commands as they were.
 */
#include "platform/render/ui_draw_list.h"

namespace hp {

void UiDrawList::quad(UiRect rect, Color color) {
    UiCommand& c = commands_.emplace_back();
    c.kind = UiCommand::Kind::Quad;
    c.rect = rect;
    c.color = color;
    // At an alpha of 0.5, a colour with alpha 0.8 is stored as 0.4.
    c.color.a *= alpha_;
}

void UiDrawList::image(UiRect rect, TextureId texture, Color tint, UiRect uv) {
    UiCommand& c = commands_.emplace_back();
    c.kind = UiCommand::Kind::Image;
    c.rect = rect;
    c.color = tint;
    c.color.a *= alpha_;
    c.texture = texture;
    c.uv = uv;
}

void UiDrawList::text(UiRect rect, std::string text, const TextStyle& style) {
    UiCommand& c = commands_.emplace_back();
    c.kind = UiCommand::Kind::Text;
    c.rect = rect;
    c.text = std::move(text);
    c.style = style;
    c.style.color.a *= alpha_;
}

void UiDrawList::clear() {
    commands_.clear();
    // Without this a fade would carry over into the next list.
    alpha_ = 1.0f;
}

}  // namespace hp
