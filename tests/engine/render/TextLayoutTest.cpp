// tests/engine/render/TextLayoutTest.cpp — UTF-8 decoding, line breaking, alignment and measuring, without
// GL.
#include "engine/render/TextLayout.hpp"

#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;

TEST(DecodeUtf8, GivesCodePointsAndOneReplacementPerBadSequence) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u32string expected;
    };
    // A bad sequence gives one U+FFFD however many bytes it has, and the byte that breaks it is
    // decoded afresh: E2 82 followed by Z gives a replacement and then Z. The last three are well
    // formed bit by bit but forbidden: C0 AF would be 2F in two bytes, ED A0 80 is D800, and F4 90
    // 80 80 is 110000, one past the last code point.
    const Case cases[] = {
        {"ascii", "Ab", U"Ab"},
        {"two bytes", "\xC3\xA9", U"\u00E9"},
        {"three bytes", "\xE2\x82\xAC", U"\u20AC"},
        {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"a lone continuation byte", "a\x80z", U"a\uFFFDz"},
        {"truncated at the end", "a\xE2\x82", U"a\uFFFD"},
        {"truncated before ascii", "\xE2\x82Z", U"\uFFFDZ"},
        {"overlong", "\xC0\xAF", U"\uFFFD"},
        {"a surrogate", "\xED\xA0\x80", U"\uFFFD"},
        {"beyond the last code point", "\xF4\x90\x80\x80", U"\uFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeUtf8(c.bytes), c.expected) << c.what;
}

// GoogleTest builds a new fixture for each test, so a test may change style freely without
// affecting the next one.
class TextLayoutTest : public ::testing::Test {
protected:
    Fonts fonts{VILLAGE_FONT_DIR};
    TextStyle style;
    // Regular weight at 24 pixels has to match what an unchanged TextStyle asks for, since the
    // expected heights and baselines below are built from it.
    int lineHeight() { return fonts.metrics(FontWeight::regular, 24).lineHeight; }
    // Measures with the style as it is at the call, so bold or size must be set before it and a
    // width taken earlier does not follow a later change.
    float width(const std::string& s) { return measureText(fonts, s, style).x; }
};

TEST_F(TextLayoutTest, WrappingBreaksAtSpacesAndKeepsEveryLineInside) {
    style.wrap = true;
    float twoWords = width("one two");
    // The box has room for "one two" and two pixels more, which is too little for "three" as well,
    // so the text must break at the second space.
    TextLayout t = layoutText(fonts, "one two three", style, {10, 20, twoWords + 2, 200});
    EXPECT_EQ(t.lineCount, 2);
    EXPECT_LE(t.size.x, twoWords + 2);
    EXPECT_FLOAT_EQ(t.size.y, float(2 * lineHeight()));
    // 3 + 3 + 5 letters make 11 glyphs, so index 6 is the "t" that opens the second line.
    ASSERT_EQ(t.glyphs.size(), 11u) << "spaces are not glyphs";
    EXPECT_EQ(t.glyphs[6].codepoint, U't');
    EXPECT_FLOAT_EQ(t.glyphs[6].x, 10.0f) << "the second line starts at the left edge, its space dropped";
    EXPECT_FLOAT_EQ(t.glyphs[6].baseline - t.glyphs[0].baseline, float(lineHeight()));
}

TEST_F(TextLayoutTest, AWordWiderThanTheLineIsCutBetweenCharacters) {
    style.wrap = true;
    float three = width("abc");
    TextLayout t = layoutText(fonts, "abcdefghij", style, {0, 0, three, 100});
    // Letter widths differ, so the exact number of lines depends on the font and is bounded only
    // from below.
    EXPECT_GE(t.lineCount, 3);
    EXPECT_LE(t.size.x, three);
    EXPECT_EQ(t.glyphs.size(), 10u) << "no character is lost";
}

TEST_F(TextLayoutTest, NewlinesBreakEvenWithoutWrapping) {
    TextLayout t = layoutText(fonts, "a\nb\n\nc", style, {0, 0, 500, 100});
    // The empty line between the two newlines has no glyph but still takes its height, which puts
    // "c" three line heights below "a".
    EXPECT_EQ(t.lineCount, 4);
    EXPECT_FLOAT_EQ(t.glyphs.back().baseline - t.glyphs.front().baseline, float(3 * lineHeight()));
}

TEST_F(TextLayoutTest, AlignmentPlacesTheTextAgainstTheAskedEdges) {
    const PixelRect rect{100, 50, 300, 120};
    struct Case {
        HorizontalAlign h;
        VerticalAlign v;
        float left; // where the line starts
        float top;  // where the line box starts
    };
    float w = width("Play");
    float lh = float(lineHeight());
    // The right edge is 100 + 300 = 400 and the bottom edge 50 + 120 = 170; the text's own width
    // or line height is taken off those, and half of the spare room is used when centring.
    const Case cases[] = {
        {HorizontalAlign::left, VerticalAlign::top, 100, 50},
        {HorizontalAlign::center, VerticalAlign::middle, 100 + (300 - w) / 2, 50 + (120 - lh) / 2},
        {HorizontalAlign::right, VerticalAlign::bottom, 400 - w, 170 - lh},
    };
    // Glyphs are placed by their baseline, which lies one ascent below the top of the line box.
    int ascent = fonts.metrics(FontWeight::regular, 24).ascent;
    for (const Case& c : cases) {
        style.horizontal = c.h;
        style.vertical = c.v;
        TextLayout t = layoutText(fonts, "Play", style, rect);
        ASSERT_FALSE(t.glyphs.empty());
        EXPECT_NEAR(t.glyphs.front().x, c.left, 0.5f) << int(c.h);
        EXPECT_NEAR(t.glyphs.front().baseline, c.top + float(ascent), 0.5f) << int(c.v);
    }
}

TEST_F(TextLayoutTest, BiggerAndBolderTextMeasuresWider) {
    float regular = width("Village");
    style.bold = true;
    float bold = width("Village");
    style.bold = false;
    style.size = 48;
    float big = width("Village");
    EXPECT_GT(regular, 0);
    EXPECT_GT(bold, regular);
    // Twice the size should be about twice as wide; 1.8 leaves room for advances being rounded
    // differently at each size.
    EXPECT_GT(big, regular * 1.8f);
    EXPECT_EQ(measureText(fonts, "", style), Vec2{});
}

TEST(Fonts, AMissingFontFileIsOneErrorLineAndTextThenTakesNoRoom) {
    LogCapture log;
    // Only the regular file is absent. Asking at two sizes and still finding one line shows that
    // the failure is remembered for the file, and the bold face must go on working beside it.
    Fonts fonts("/nonexistent/Regular.ttf", std::string(VILLAGE_FONT_DIR) + "/" + Fonts::boldFile);
    TextStyle style;
    EXPECT_EQ(measureText(fonts, "Play", style), Vec2{});
    EXPECT_TRUE(layoutText(fonts, "Play", style, {0, 0, 100, 30}).glyphs.empty());
    style.size = 30;
    EXPECT_EQ(measureText(fonts, "Play", style), Vec2{});
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{
                  "engine: error: render: cannot open font \"/nonexistent/Regular.ttf\": No such file or "
                  "directory"});
    style.bold = true;
    EXPECT_GT(measureText(fonts, "Play", style).x, 0) << "the bold face is there";
}

TEST(Fonts, AFileThatIsNoFontIsOneErrorLineForAllItsSizes) {
    LogCapture log;
    // A file the asset reader reads whole, but no font: the rasteriser refuses it at every size.
    const std::string notAFont = std::string(VILLAGE_SOURCE_DIR) + "/assets/scenes/index.json";
    Fonts fonts(notAFont, notAFont);
    TextStyle style;
    for (float size : {12.0f, 30.0f}) {
        style.size = size;
        EXPECT_EQ(measureText(fonts, "Play", style), Vec2{});
    }
    ASSERT_EQ(log.lines().size(), 1u);
    // Only the start is compared, because the reason after the colon is not fixed by this test.
    EXPECT_TRUE(log.lines()[0].starts_with("engine: error: render: cannot open font \"" + notAFont + "\": "))
        << log.lines()[0];
}

namespace {

// Counts this process's open files through Linux's /proc. The iterator holds a descriptor of its
// own while it counts, so each result includes it, and the extra one cancels out when two results
// are compared.
int openDescriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

} // namespace

TEST(Fonts, EveryPixelSizeOfAFontSharesOneCopyOfItsFile) {
    // A window resized step by step asks for a new pixel size at every step, in both weights.
    const int before = openDescriptors();
    {
        // The inner block makes the fonts go before the last count, which checks that their files
        // are closed with them.
        Fonts fonts{VILLAGE_FONT_DIR};
        for (int size = Fonts::minSize; size <= 300; ++size) {
            ASSERT_TRUE(fonts.available(FontWeight::regular, size)) << size;
            ASSERT_TRUE(fonts.available(FontWeight::bold, size)) << size;
        }
        // Two files, regular and bold, may be open whatever the number of sizes; a file opened for
        // each size would pass this bound at once.
        EXPECT_LE(openDescriptors(), before + 2) << "no more than one open file per font";
        EXPECT_GT(fonts.advance(FontWeight::regular, 300, U'W'),
                  fonts.advance(FontWeight::regular, 12, U'W'));
    }
    EXPECT_EQ(openDescriptors(), before) << "closing the fonts closes their files";
}
