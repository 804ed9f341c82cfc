/*
 * Turns UTF-8 text into lines of codepoint ranges with pixel sizes. layoutText decodes the text,
 * picks a font, measures one advance per codepoint and then breaks each paragraph greedily, using
 * those advances. Lines hold indices into the layout's own codepoints and advances, so the three
 * have to stay together. measureText runs the same layout and keeps only the totals.
 */
#include "platform/render/text_layout.h"

#include <algorithm>

namespace hp {

std::u32string decodeUtf8(std::string_view text) {
    // Smallest codepoint allowed for each count of continuation bytes; anything lower is an
    // overlong encoding, such as C0 80 for zero.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        int extra = (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : 0;
        bool ok = extra > 0 && i + static_cast<std::size_t>(extra) < text.size();
        // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for one, two or three
        // continuation bytes. E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
        char32_t cp = b & (0x3F >> extra);
        for (int k = 1; ok && k <= extra; ++k) {
            auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are refused as well as broken
        // sequences. Only one byte is skipped, so decoding picks up again at the next valid
        // character; a text ending in E2 82 gives two U+FFFD.
        if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

namespace {

void measureAdvances(FontCache& fonts, TextLayout& layout) {
    const std::u32string& cps = layout.codepoints;
    layout.advances.resize(cps.size());
    for (std::size_t i = 0; i < cps.size(); ++i) {
        if (layout.font == nullptr) {
            layout.advances[i] = 0.5f * layout.lineHeight;
            continue;
        }
        const BakedGlyph* g = layout.font->glyph(cps[i]);
        float adv = g ? g->advance * layout.scale : 0.0f;
        // A newline is no kerning partner, so the first character of a paragraph keeps its plain
        // advance.
        if (i > 0 && cps[i - 1] != U'\n')
            adv +=
                fonts.kerning(cps[i - 1], cps[i], static_cast<float>(layout.font->pixelSize)) * layout.scale;
        layout.advances[i] = adv;
    }
}

// Width of a line; the kerning against the character before the line is left out.
float widthOf(const TextLayout& layout, std::size_t begin, std::size_t end) {
    while (end > begin && layout.codepoints[end - 1] == U' ') --end;
    float w = 0;
    for (std::size_t i = begin; i < end; ++i) w += layout.advances[i];
    return w;
}

}  // namespace

TextLayout layoutText(FontCache& fonts, std::string_view text, const TextStyle& style, float maxWidth) {
    TextLayout layout;
    layout.codepoints = decodeUtf8(text);
    const float size = std::max(1.0f, style.size);
    layout.font = fonts.font(size);
    if (layout.font != nullptr) {
        // The cached font may be baked at another pixel size, so its metrics are scaled: size 24
        // from a 32 pixel bake gives 0.75.
        layout.scale = size / static_cast<float>(layout.font->pixelSize);
        layout.ascent = layout.font->ascent * layout.scale;
        layout.lineHeight = layout.font->lineHeight() * layout.scale * style.lineSpacing;
    } else {
        // No font file: keep layout plausible so UI sizes stay sane; nothing is drawn.
        layout.ascent = size * 0.8f;
        layout.lineHeight = size * 1.2f * style.lineSpacing;
    }
    // Has to follow the font block: the advances use the scale, or the line height when there is
    // no font.
    measureAdvances(fonts, layout);
    const bool wrap = style.wrap && maxWidth > 0;
    const std::u32string& cps = layout.codepoints;
    auto emit = [&](std::size_t b, std::size_t e) { layout.lines.push_back({b, e, widthOf(layout, b, e)}); };

    std::size_t paragraph = 0;
    // The <= lets an empty last paragraph through: empty text still gives one line, and "a\n"
    // gives two.
    while (paragraph <= cps.size()) {
        std::size_t paragraphEnd = cps.find(U'\n', paragraph);
        if (paragraphEnd == std::u32string::npos) paragraphEnd = cps.size();
        std::size_t lineStart = paragraph;
        std::size_t lastSpace = std::u32string::npos;
        float x = 0;
        std::size_t i = paragraph;
        while (i < paragraphEnd) {
            char32_t c = cps[i];
            float adv = layout.advances[i];
            // A space never starts a new line, even past maxWidth; widthOf trims it if it ends up
            // trailing.
            if (c == U' ') {
                lastSpace = i;
            } else if (wrap && x + adv > maxWidth && i > lineStart) {
                if (lastSpace != std::u32string::npos && lastSpace >= lineStart) {
                    emit(lineStart, lastSpace);
                    lineStart = lastSpace + 1;
                } else {
                    emit(lineStart, i);  // one word wider than the box: break inside it
                    lineStart = i;
                }
                lastSpace = std::u32string::npos;
                // The characters already passed since the new line start move down with it, so x
                // is summed again; continue then tests the same character against the new line.
                x = 0;
                for (std::size_t k = lineStart; k < i; ++k) x += layout.advances[k];
                continue;
            }
            x += adv;
            ++i;
        }
        emit(lineStart, paragraphEnd);
        if (paragraphEnd == cps.size()) break;
        paragraph = paragraphEnd + 1;
    }
    for (const TextLine& l : layout.lines) layout.width = std::max(layout.width, l.width);
    layout.height = layout.lineHeight * static_cast<float>(layout.lines.size());
    return layout;
}

TextSize measureText(FontCache& fonts, std::string_view text, float size, float wrapWidth) {
    TextStyle style;
    style.size = size;
    style.wrap = wrapWidth > 0;
    TextLayout layout = layoutText(fonts, text, style, wrapWidth);
    return {layout.width, layout.height, static_cast<int>(layout.lines.size())};
}

}  // namespace hp
