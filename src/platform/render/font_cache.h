// TrueType text: loads one font file (DejaVu Sans by default) and bakes a glyph atlas per pixel size,
// covering Latin-1 and the common typographic marks (dashes, quotes, ellipsis, euro).
// CPU only; the UI batcher uploads each atlas to the device the first time it is drawn.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/render_types.h"

namespace hp {

struct BakedGlyph {
    float x0, y0, x1, y1;  // quad relative to the pen position on the baseline, pixels (y down)
    float u0, v0, u1, v1;  // atlas coordinates, v from the top
    float advance;
};

struct BakedFont {
    int pixelSize = 0;
    int atlasWidth = 0, atlasHeight = 0;
    std::vector<std::uint8_t> rgba;              // white with glyph coverage in alpha, rows from the top
    float ascent = 0, descent = 0, lineGap = 0;  // pixels; descent is negative
    std::map<char32_t, BakedGlyph> glyphs;
    TextureId texture{};  // set once uploaded to a device

    // The glyph for `c`, '?' when the font lacks it, nullptr only if even that is missing.
    const BakedGlyph* glyph(char32_t c) const;
    float lineHeight() const { return ascent - descent + lineGap; }
};

class FontCache {
  public:
    // Largest atlas size baked; bigger text scales the largest atlas.
    static constexpr int kMaxBakedSize = 128;

    // `fontPath` empty: the first of the usual DejaVu Sans locations, then
    // `<assetRoot>/fonts/DejaVuSans.ttf`.
    explicit FontCache(std::string fontPath = {}, std::string assetRoot = {});
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    bool loaded() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }

    // Atlas to draw text of `pixelSize` with; scale glyphs by `pixelSize / font->pixelSize`.
    // Atlases come in a fixed ladder of sizes (the next one up is used), so text that tweens its size
    // cannot fill memory with atlases. nullptr when no font is loaded.
    BakedFont* font(float pixelSize);
    // Extra advance between `a` and `b` (the font's kerning), in pixels at `pixelSize`; 0 without a font.
    float kerning(char32_t a, char32_t b, float pixelSize) const;
    // Every atlas baked so far (to release device textures).
    std::vector<BakedFont*> bakedFonts();

    static std::vector<std::string> defaultFontPaths(const std::string& assetRoot);
    // The atlas size used for text of `pixelSize`.
    static int bakedSizeFor(float pixelSize);

  private:
    std::unique_ptr<BakedFont> bake(int pixelSize);

    std::string path_;
    std::string error_;
    struct FontFile;  // the font's bytes and stb_truetype's view of them
    std::unique_ptr<FontFile> file_;
    std::map<int, std::unique_ptr<BakedFont>> fonts_;
};

}  // namespace hp
