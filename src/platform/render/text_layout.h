// Text layout: UTF-8 decoding, line breaking (explicit newlines and word wrap inside a width), and
// placement of lines inside a rectangle by horizontal and vertical alignment.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/render/font_cache.h"

namespace hp {

enum class TextAlign : int { Left = 0, Center = 1, Right = 2 };
enum class TextVerticalAlign : int { Top = 0, Middle = 1, Bottom = 2 };

struct TextStyle {
    float size = 16.0f;  // pixel height of the font
    Color color = Color::white();
    TextAlign align = TextAlign::Left;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
    bool wrap = true;          // break lines at spaces to fit the rectangle's width
    float lineSpacing = 1.0f;  // multiple of the font's line height
};

// Decodes UTF-8; each malformed byte becomes U+FFFD.
std::u32string decodeUtf8(std::string_view text);

struct TextLine {
    std::size_t begin = 0, end = 0;  // codepoint range, without the line break or the wrapping space
    float width = 0;                 // without trailing spaces
};

struct TextLayout {
    std::u32string codepoints;
    std::vector<float> advances;  // per codepoint, in pixels, kerning with the one before included
    std::vector<TextLine> lines;
    float scale = 1;       // glyph scale against the baked atlas
    float lineHeight = 0;  // pixels, spacing included
    float ascent = 0;
    float width = 0;   // widest line
    float height = 0;  // lines * lineHeight
    const BakedFont* font = nullptr;
};

// Lays out `text`; `maxWidth` <= 0 or style.wrap false means only explicit newlines break lines.
TextLayout layoutText(FontCache& fonts, std::string_view text, const TextStyle& style, float maxWidth);

struct TextSize {
    float width = 0, height = 0;
    int lines = 0;
};

TextSize measureText(FontCache& fonts, std::string_view text, float size, float wrapWidth = 0);

}  // namespace hp
