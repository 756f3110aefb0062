// engine/render/TextLayout.cpp — line breaking and alignment over the fonts' advances and kerning.
#include "engine/render/TextLayout.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

// Turns UTF-8 text into glyph positions for one font weight and pixel size. layoutText() decodes
// the bytes to code points, has breakLines() cut them into lines, then walks each line with a pen.
// Lines are index ranges into the decoded string, not copies, so they mean something only beside
// that string. measureText() runs the same layout and keeps just its size, so measuring and
// drawing break lines alike.
std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits tell how many bytes follow: 0xC3 >> 5 is 6, so one does. A
        // stray continuation byte such as 0x80 matches no case and becomes a single U+FFFD.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        std::size_t j = 1;
        for (; j <= std::size_t(extra); ++j) {
            if (i + j >= s.size()) break;
            unsigned char d = static_cast<unsigned char>(s[i + j]);
            if ((d & 0xC0) != 0x80) break;
            // Each following byte adds six bits: 0xC3 0xA9 starts as 3, then (3 << 6) | 0x29 gives
            // 0xE9.
            cp = (cp << 6) | (d & 0x3F);
        }
        if (j <= std::size_t(extra)) { // truncated: the bytes read so far are one bad sequence
            out.push_back(0xFFFD);
            // The byte that broke the sequence is not counted in j, so it is read again as a
            // possible lead byte.
            i += j;
            continue;
        }
        // Indexed by the number of following bytes, this refuses overlong forms: 0xC0 0xAF decodes
        // to 0x2F, below 0x80, and is replaced.
        static constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        bool bad = cp < smallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF);
        out.push_back(bad ? char32_t(0xFFFD) : cp);
        i += std::size_t(extra) + 1;
    }
    return out;
}

namespace {

struct Line {
    std::size_t begin = 0; // code point range in the text, trailing spaces excluded
    std::size_t end = 0;
    int width = 0;
};

// Marks where a line may break. A no-break space (U+00A0) is not included, so words joined by it
// stay together.
bool isSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}

struct Measurer {
    Fonts& fonts;
    FontWeight weight;
    int px;

    // Width of text[begin, end) laid out on one line.
    int width(const std::u32string& t, std::size_t begin, std::size_t end) const {
        // layoutText() advances its pen by these same terms; change both together, or centred and
        // right-aligned lines will be misplaced.
        int w = 0;
        for (std::size_t i = begin; i < end; ++i) {
            if (t[i] < 0x20) continue;
            w += fonts.advance(weight, px, t[i]);
            if (i > begin) w += fonts.kerning(weight, px, t[i - 1], t[i]);
        }
        return w;
    }
};

// Greedy breaking: the longest run of whole words that fits; a word wider than the line on its own
// is cut between characters. Spaces at a break belong to neither line.
std::vector<Line> breakLines(const std::u32string& t, const Measurer& m, float maxWidth) {
    std::vector<Line> lines;
    std::size_t start = 0;
    // The <= lets a final newline yield an empty last line: for "a\n" start becomes 2, equal to
    // the size, and a second line is added.
    while (start <= t.size()) {
        std::size_t paragraphEnd = t.find(U'\n', start);
        if (paragraphEnd == std::u32string::npos) paragraphEnd = t.size();
        std::size_t lineStart = start;
        while (true) {
            std::size_t end = paragraphEnd;
            // A maxWidth of 0 means no wrapping: the whole paragraph becomes one line.
            if (maxWidth > 0.0f) {
                std::size_t lastFit = lineStart; // end of the last word that fits
                std::size_t i = lineStart;
                while (i < paragraphEnd) {
                    std::size_t wordEnd = i;
                    while (wordEnd < paragraphEnd && !isSpace(t[wordEnd])) ++wordEnd;
                    // Measured from the line's start each time, so the spaces between words and
                    // the kerning across them count too.
                    if (float(m.width(t, lineStart, wordEnd)) > maxWidth) break;
                    lastFit = wordEnd;
                    i = wordEnd;
                    while (i < paragraphEnd && isSpace(t[i])) ++i;
                }
                if (i >= paragraphEnd)
                    end = paragraphEnd;
                else if (lastFit > lineStart)
                    end = lastFit;
                else { // one word too long for the line: as many characters as fit, at least one
                    // Taking at least one character guarantees progress even when the line is
                    // narrower than a single glyph.
                    end = lineStart + 1;
                    while (end < paragraphEnd && float(m.width(t, lineStart, end + 1)) <= maxWidth) ++end;
                }
            }
            std::size_t visibleEnd = end;
            while (visibleEnd > lineStart && isSpace(t[visibleEnd - 1])) --visibleEnd;
            lines.push_back({lineStart, visibleEnd, m.width(t, lineStart, visibleEnd)});
            std::size_t next = end;
            while (next < paragraphEnd && isSpace(t[next])) ++next;
            if (next >= paragraphEnd) break;
            lineStart = next;
        }
        // Steps over the newline; after the last paragraph this passes the text's size and ends
        // the loop.
        start = paragraphEnd + 1;
    }
    return lines;
}

} // namespace

TextLayout layoutText(Fonts& fonts, std::string_view utf8, const TextStyle& style, const PixelRect& rect) {
    TextLayout out;
    out.weight = style.bold ? FontWeight::bold : FontWeight::regular;
    out.sizePx = Fonts::pixelSize(style.size);
    if (utf8.empty() || !fonts.available(out.weight, out.sizePx)) return out;

    std::u32string text = decodeUtf8(utf8);
    Measurer m{fonts, out.weight, out.sizePx};
    // The width is raised to at least 1 because breakLines() takes 0 as "don't wrap".
    std::vector<Line> lines = breakLines(text, m, style.wrap ? std::max(rect.width, 1.0f) : 0.0f);

    FontMetrics fm = fonts.metrics(out.weight, out.sizePx);
    float lineHeight = float(fm.lineHeight) * style.lineSpacing;
    out.lineCount = int(lines.size());
    float height = lineHeight * float(lines.size());
    int widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    out.size = {float(widest), height};

    float top = rect.y;
    // Text taller than the rectangle gives a negative offset: 30 high in 20, centred, starts 5
    // above the top and overflows evenly.
    if (style.vertical == VerticalAlign::middle)
        top += (rect.height - height) * 0.5f;
    else if (style.vertical == VerticalAlign::bottom)
        top += rect.height - height;

    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        float x = rect.x;
        if (style.horizontal == HorizontalAlign::center)
            x += (rect.width - float(l.width)) * 0.5f;
        else if (style.horizontal == HorizontalAlign::right)
            x += rect.width - float(l.width);
        float pen = std::round(x);
        // Rounded from the exact product for each line, so fractions of the line height don't add
        // up down the text.
        float baseline = std::round(top + lineHeight * float(li) + float(fm.ascent));
        for (std::size_t i = l.begin; i < l.end; ++i) {
            char32_t c = text[i];
            if (c < 0x20) continue;
            if (i > l.begin) pen += float(fonts.kerning(out.weight, out.sizePx, text[i - 1], c));
            // A space gets no glyph but still moves the pen below.
            if (!isSpace(c)) out.glyphs.push_back({c, pen, baseline});
            pen += float(fonts.advance(out.weight, out.sizePx, c));
        }
    }
    return out;
}

Vec2 measureText(Fonts& fonts, std::string_view utf8, const TextStyle& style, float wrapWidth) {
    TextStyle s = style;
    // Without a width wrapping must be off, or layoutText() would wrap at 1 pixel.
    s.wrap = style.wrap && wrapWidth > 0.0f;
    return layoutText(fonts, utf8, s, PixelRect{0, 0, wrapWidth, 0}).size;
}

} // namespace engine
