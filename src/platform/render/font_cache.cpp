/*
 * Loads the first usable TrueType font among the candidate paths and turns it into glyph atlases
 * on demand. The constructor ends with either a font or an error text, and font() and kerning()
 * test for the font before using it. font() rounds the asked size up to a fixed ladder and looks
 * in its map, calling bake() on a miss; bake() packs the glyphs into a square coverage bitmap,
 * widens that to RGBA and records each glyph's quad and advance. Atlases stay in the map as long
 * as the cache lives, so the pointers handed out hold that long.
 */
#include "platform/render/font_cache.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace hp {

namespace {

// These lie outside the two unbroken ranges bake() packs (32 to 126 and 160 to 255), so they go to
// stb_truetype as an explicit list.
constexpr char32_t kExtraCodepoints[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C,
                                         0x201D, 0x2022, 0x2026, 0x20AC, 0xFFFD};

bool readFile(const std::string& path, std::vector<std::uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file counts as unreadable, so the font parser is not given an empty buffer.
    return !out.empty();
}

}  // namespace

struct FontCache::FontFile {
    std::vector<std::uint8_t> data;
    // stb_truetype keeps a raw pointer into `data` here, so the bytes must not be freed or
    // reallocated while `info` is in use.
    stbtt_fontinfo info{};
};

const BakedGlyph* BakedFont::glyph(char32_t c) const {
    auto it = glyphs.find(c);
    if (it != glyphs.end()) return &it->second;
    it = glyphs.find(U'?');
    return it == glyphs.end() ? nullptr : &it->second;
}

std::vector<std::string> FontCache::defaultFontPaths(const std::string& assetRoot) {
    std::vector<std::string> paths{
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans.ttf", "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf",
        "/usr/local/share/fonts/DejaVuSans.ttf"};
    if (!assetRoot.empty()) paths.push_back(assetRoot + "/fonts/DejaVuSans.ttf");
    return paths;
}

FontCache::FontCache(std::string fontPath, std::string assetRoot) {
    std::vector<std::string> candidates =
        fontPath.empty() ? defaultFontPaths(assetRoot) : std::vector<std::string>{fontPath};
    for (const std::string& p : candidates) {
        std::vector<std::uint8_t> data;
        if (!readFile(p, data)) continue;
        stbtt_fontinfo info;
        if (!stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
            error_ = "font file is not a TrueType font: " + p;
            continue;
        }
        file_ = std::make_unique<FontFile>();
        file_->data = std::move(data);
        // The first init only tested the file; this one ties the stored info to the bytes FontFile
        // owns.
        stbtt_InitFont(&file_->info, file_->data.data(), stbtt_GetFontOffsetForIndex(file_->data.data(), 0));
        path_ = p;
        error_.clear();
        return;
    }
    // A file that was read but rejected has already left its own message, which is kept; the list
    // of paths appears only when none could be read.
    if (error_.empty()) {
        error_ = "no font found (tried";
        for (const std::string& p : candidates) error_ += " " + p;
        error_ += ")";
    }
}

FontCache::~FontCache() = default;

float FontCache::kerning(char32_t a, char32_t b, float pixelSize) const {
    if (!file_) return 0;
    int k = stbtt_GetCodepointKernAdvance(&file_->info, static_cast<int>(a), static_cast<int>(b));
    // The kerning comes in font units; it is scaled for the text's own size, not for the atlas
    // size.
    return k == 0 ? 0.0f : static_cast<float>(k) * stbtt_ScaleForPixelHeight(&file_->info, pixelSize);
}

// Rounds first, then takes the first step that is large enough: 17.4 gives 17 and so 18, 25 gives
// 28, 200 falls through to 128. Zero and negative sizes get 8.
int FontCache::bakedSizeFor(float pixelSize) {
    static constexpr int kLadder[] = {8,  10, 12, 14, 16, 18, 20, 22, 24,  28,
                                      32, 36, 40, 48, 56, 64, 80, 96, 112, 128};
    int wanted = static_cast<int>(std::lround(pixelSize));
    for (int s : kLadder)
        if (s >= wanted) return s;
    return kMaxBakedSize;
}

BakedFont* FontCache::font(float pixelSize) {
    if (!loaded()) return nullptr;
    int size = bakedSizeFor(pixelSize);
    auto it = fonts_.find(size);
    if (it != fonts_.end()) return it->second.get();
    auto baked = bake(size);
    // Taken before the move empties `baked`; the atlas object itself stays where it is.
    BakedFont* raw = baked.get();
    fonts_[size] = std::move(baked);
    return raw;
}

std::vector<BakedFont*> FontCache::bakedFonts() {
    std::vector<BakedFont*> out;
    for (auto& [size, f] : fonts_) out.push_back(f.get());
    return out;
}

// Needs a loaded font, which font() checks before calling.
std::unique_ptr<BakedFont> FontCache::bake(int pixelSize) {
    auto font = std::make_unique<BakedFont>();
    font->pixelSize = pixelSize;
    const stbtt_fontinfo& info = file_->info;
    float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelSize));
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    font->ascent = static_cast<float>(ascent) * scale;
    font->descent = static_cast<float>(descent) * scale;
    font->lineGap = static_cast<float>(lineGap) * scale;

    std::vector<int> extras(std::begin(kExtraCodepoints), std::end(kExtraCodepoints));
    std::vector<stbtt_packedchar> ascii(95), latin(96), extra(extras.size());
    // Zeroing leaves the codepoint array null in the first two ranges, which tells stb_truetype to
    // count up from the first codepoint instead.
    stbtt_pack_range ranges[3] = {};
    ranges[0].font_size = static_cast<float>(pixelSize);
    ranges[0].first_unicode_codepoint_in_range = 32;
    ranges[0].num_chars = 95;
    ranges[0].chardata_for_range = ascii.data();
    ranges[1].font_size = static_cast<float>(pixelSize);
    ranges[1].first_unicode_codepoint_in_range = 160;
    ranges[1].num_chars = 96;
    ranges[1].chardata_for_range = latin.data();
    ranges[2].font_size = static_cast<float>(pixelSize);
    ranges[2].array_of_unicode_codepoints = extras.data();
    ranges[2].num_chars = static_cast<int>(extras.size());
    ranges[2].chardata_for_range = extra.data();

    // Start from an estimate of the area the glyphs need and grow until everything fits.
    int side = 64;
    while (side * side < pixelSize * pixelSize * 240) side *= 2;
    std::vector<std::uint8_t> coverage;
    // At 16 pixels the estimate is 16 * 16 * 240 = 61440, so the side starts at 256 (65536). When
    // a glyph does not fit, the side doubles and packing starts over on a cleared bitmap, up to
    // 4096.
    for (;; side *= 2) {
        coverage.assign(static_cast<std::size_t>(side) * side, 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, coverage.data(), side, side, 0, 1, nullptr)) break;
        stbtt_PackSetOversampling(&pc, 1, 1);
        int ok = stbtt_PackFontRanges(&pc, file_->data.data(), 0, ranges, 3);
        stbtt_PackEnd(&pc);
        if (ok || side >= 4096) break;
    }
    font->atlasWidth = side;
    font->atlasHeight = side;
    font->rgba.resize(coverage.size() * 4);
    // RGB is white even where coverage is 0, so filtering across a glyph's edge changes only
    // alpha.
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        font->rgba[i * 4 + 0] = 255;
        font->rgba[i * 4 + 1] = 255;
        font->rgba[i * 4 + 2] = 255;
        font->rgba[i * 4 + 3] = coverage[i];
    }
    const float inv = 1.0f / static_cast<float>(side);
    // The packed corners are atlas pixels and become fractions of the side (64 of 256 is 0.25);
    // offsets and advance stay in pixels of the baked size.
    auto add = [&](char32_t cp, const stbtt_packedchar& pc) {
        font->glyphs[cp] = BakedGlyph{pc.xoff,     pc.yoff,     pc.xoff2,    pc.yoff2,   pc.x0 * inv,
                                      pc.y0 * inv, pc.x1 * inv, pc.y1 * inv, pc.xadvance};
    };
    for (int i = 0; i < 95; ++i) add(static_cast<char32_t>(32 + i), ascii[i]);
    for (int i = 0; i < 96; ++i) add(static_cast<char32_t>(160 + i), latin[i]);
    for (std::size_t i = 0; i < extras.size(); ++i) add(static_cast<char32_t>(extras[i]), extra[i]);
    return font;
}

}  // namespace hp
