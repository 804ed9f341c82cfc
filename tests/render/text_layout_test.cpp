/*
 * Pins down how text becomes measured lines: bytes are decoded to code points, glyphs come from
 * atlases baked at a limited set of sizes, and widths with kerning decide where layoutText breaks.
 * The fixture holds one FontCache that the font tests measure with, and most expected widths are
 * taken from that same cache. The checks therefore compare sizes with each other instead of fixing
 * the metrics of one font. The last test uses a cache whose font could not be loaded.
 */
#include "platform/render/text_layout.h"

#include <gtest/gtest.h>

namespace hp {
namespace {

// A byte that cannot begin or continue a valid character gives its own U+FFFD. That is why
// overlong C0 80 yields two marks and the surrogate ED A0 80 three, while a lone C3 yields one.
TEST(Utf8, DecodesLatinAndMarksAndReplacesBrokenBytes) {
    struct Case {
        std::string in;
        std::u32string out;
    };
    // Some literals are split because a hex escape takes in any hex digits that follow: "\xAC5"
    // would be read as one escape, not as a byte and the digit 5.
    const Case cases[] = {
        {"Key", U"Key"},
        {"caf\xC3\xA9", U"caf\u00E9"},  // two bytes
        {"\xE2\x82\xAC"
         "5",
         U"\u20AC"
         "5"},                                // three bytes
        {"\xF0\x9F\x98\x80", U"\U0001F600"},  // four bytes
        {"a\xFF"
         "b",
         U"a\uFFFD"
         "b"},                                    // not a lead byte
        {"\xC3", U"\uFFFD"},                      // cut short
        {"\xC0\x80", U"\uFFFD\uFFFD"},            // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
        {"", U""},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeUtf8(c.in), c.out) << c.in;
}

class TextLayoutTest : public ::testing::Test {
  protected:
    FontCache fonts;
    // A fatal failure here keeps gtest from running the test body, so the tests below may use the
    // font without checking for it again.
    void SetUp() override { ASSERT_TRUE(fonts.loaded()) << fonts.error(); }
    float widthOf(const std::string& s, float size = 20) { return measureText(fonts, s, size).width; }
};

TEST_F(TextLayoutTest, FindsDejaVuSansAndBakesLatin1) {
    BakedFont* f = fonts.font(20);
    ASSERT_NE(f, nullptr);
    for (char32_t c : {U'A', U'z', U'0', U'\u00E9', U'\u00DF', U'\u20AC', U'\u2026'}) {
        auto it = f->glyphs.find(c);
        ASSERT_NE(it, f->glyphs.end()) << static_cast<int>(c);
        EXPECT_GT(it->second.advance, 0.0f);
    }
    EXPECT_EQ(f->glyph(U'\u4E2D'), f->glyph(U'?'));  // outside the atlas: drawn as '?'
    EXPECT_GT(f->ascent, 0);
    EXPECT_LT(f->descent, 0);
    EXPECT_EQ(fonts.font(20.2f), f);  // sizes round to one atlas
}

// A size goes up to the next rung, so 21 uses 22, 25 uses 28 and 41 uses 48, with 8 as the floor
// and kMaxBakedSize as the ceiling. Sixty requested sizes must therefore leave no more than 16
// atlases behind.
TEST_F(TextLayoutTest, AtlasesComeInALadderOfSizes) {
    EXPECT_EQ(FontCache::bakedSizeFor(3), 8);
    EXPECT_EQ(FontCache::bakedSizeFor(21), 22);
    EXPECT_EQ(FontCache::bakedSizeFor(24), 24);
    EXPECT_EQ(FontCache::bakedSizeFor(25), 28);
    EXPECT_EQ(FontCache::bakedSizeFor(500), FontCache::kMaxBakedSize);
    EXPECT_EQ(fonts.font(41)->pixelSize, 48);
    for (int size = 1; size <= 60; ++size) fonts.font(static_cast<float>(size));  // a size tween
    EXPECT_LE(fonts.bakedFonts().size(), 16u);
    // Text drawn from a bigger atlas keeps the size asked for.
    EXPECT_NEAR(measureText(fonts, "Pause", 41).height, 41.0f, 1.0f);
}

TEST_F(TextLayoutTest, WidthGrowsWithTextAndSize) {
    EXPECT_GT(widthOf("Level Complete"), widthOf("Level"));
    EXPECT_NEAR(widthOf("Level", 40), 2 * widthOf("Level", 20), 2.0f);
    EXPECT_EQ(widthOf(""), 0.0f);
    EXPECT_GE(measureText(fonts, "x", 20).height, 20.0f);  // a line holds the whole pixel size
}

TEST_F(TextLayoutTest, KerningPullsPairsLikeAVTogether) {
    // Letters measured alone have no neighbour to kern with, so the gap between the two widths is
    // the kerning of the pair.
    float pair = widthOf("AV", 40), apart = widthOf("A", 40) + widthOf("V", 40);
    EXPECT_LT(pair, apart - 1.0f);
    EXPECT_LT(fonts.kerning(U'A', U'V', 40), 0.0f);
    EXPECT_FLOAT_EQ(fonts.kerning(U'l', U'l', 40), 0.0f);
}

TEST_F(TextLayoutTest, WrapsAtSpacesInsideTheWidth) {
    TextStyle style;
    style.size = 20;
    const std::string text = "You got caught.";
    float full = widthOf(text);
    TextLayout one = layoutText(fonts, text, style, full + 1);
    ASSERT_EQ(one.lines.size(), 1u);
    // Two pixels narrower than the width that fitted, which is enough to push the last word down.
    // The space at the break belongs to neither line.
    TextLayout two = layoutText(fonts, text, style, full - 1);
    ASSERT_EQ(two.lines.size(), 2u);
    // begin and end are a half-open range of indices into codepoints, not into the UTF-8 bytes.
    auto lineText = [&](const TextLayout& l, int i) {
        return std::u32string(l.codepoints.begin() + l.lines[i].begin, l.codepoints.begin() + l.lines[i].end);
    };
    EXPECT_EQ(lineText(two, 0), U"You got");
    EXPECT_EQ(lineText(two, 1), U"caught.");
    for (const TextLine& l : two.lines) EXPECT_LE(l.width, full - 1);
    EXPECT_FLOAT_EQ(two.height, 2 * two.lineHeight);
    style.wrap = false;
    EXPECT_EQ(layoutText(fonts, text, style, 10).lines.size(), 1u);
}

TEST_F(TextLayoutTest, NewlinesBreakAndLongWordsSplit) {
    TextStyle style;
    style.size = 20;
    // Two newlines in a row keep an empty line between them: "a", "b", "" and "c" make four.
    EXPECT_EQ(layoutText(fonts, "a\nb\n\nc", style, 0).lines.size(), 4u);
    // Room for about 5 of the 20 letters, with no space to break at, so the word itself has to be
    // cut.
    TextLayout split = layoutText(fonts, "Supercalifragilistic", style, widthOf("Super"));
    ASSERT_GE(split.lines.size(), 3u);
    std::size_t total = 0;
    for (const TextLine& l : split.lines) {
        total += l.end - l.begin;
        // A line takes at least one code point, otherwise splitting a word would not move forward.
        EXPECT_GT(l.end, l.begin);
    }
    EXPECT_EQ(total, split.codepoints.size());  // nothing lost
}

// A missing file does not throw from the constructor. The cache stays usable, font() gives null
// and measureText has to cope with that.
TEST(FontCacheMissing, ReportsAndStillMeasures) {
    FontCache fonts("/nonexistent/font.ttf");
    EXPECT_FALSE(fonts.loaded());
    EXPECT_NE(fonts.error().find("/nonexistent/font.ttf"), std::string::npos);
    EXPECT_EQ(fonts.font(20), nullptr);
    TextSize s = measureText(fonts, "Hello", 20);
    EXPECT_GT(s.width, 0);  // an estimate keeps layouts sane
    EXPECT_EQ(s.lines, 1);
}

}  // namespace
}  // namespace hp
