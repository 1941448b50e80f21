/*
 * Turns marked-up text into positioned glyph boxes, then into one textured mesh per font atlas.
 * Building takes two passes: the first decodes each styled run and breaks lines as characters
 * arrive, with pen positions relative to their line; the second measures the lines, aligns the
 * block and emits boxes in screen pixels. Batches point at the atlases they were built from, so
 * ones that are kept need a `fresh` check before they are drawn again.
 */
#include "engine/ui/text_layout.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/ui/internal/font.hpp"
#include "engine/ui/rich_text.hpp"
#include "engine/ui/ui_mesh.hpp"

namespace eng::ui {

// The caller must ensure i < s.size(), as the first byte is read unchecked. At least one byte is
// consumed, so a decoding loop always moves on.
int decodeUtf8(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0) return 0xFFFD;
    // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 following bytes. E2 82
    // AC gives 2, then 0x82, then 0x20AC.
    int cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not consumed, so it is decoded next as a character
        // of its own.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) >> 6) != 2) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

namespace {

// One character of a line before alignment; blanks are kept here because they take up width and
// mark where a line may break.
struct Item {
    int cp;
    Font* font;
    int px;
    Color color;
    float x = 0;  // pen position within the line
    float advance = 0;
};

// Relies on the last item's `x` being up to date.
float lineWidth(const std::vector<Item>& line) {
    return line.empty() ? 0 : line.back().x + line.back().advance;
}

void placeLine(std::vector<Item>& line) {
    float x = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        // Kerning applies only between neighbours of the same font and size; the build loop
        // follows the same rule when it appends.
        if (i > 0 && line[i].font == line[i - 1].font && line[i].px == line[i - 1].px)
            x += line[i].font->kerning(line[i - 1].cp, line[i].cp, line[i].px);
        line[i].x = x;
        x += line[i].advance;
    }
}

}  // namespace

TextLayout TextLayout::build(std::string_view text, const Settings& s) {
    TextLayout out;
    Font* regular = Font::regular();
    Font* bold = Font::bold();
    int basePx = std::clamp(s.pixelSize, 1, 512);
    // Starting with one line means empty text still yields a line, and with it a caret.
    std::vector<std::vector<Item>> lines(1);
    if (regular) {
        for (const RichSpan& span : RichText::parse(text, s.rich)) {
            Font* f = (span.bold || s.bold) ? bold : regular;
            int px =
                span.size > 0
                    ? std::clamp(static_cast<int>(std::lround(span.size * s.sizeScale)), 1, 512)
                    : basePx;
            // Alphas multiply: a run at 0.5 in a text at 0.5 is drawn at 0.25.
            Color c = span.color ? Color(span.color->r, span.color->g, span.color->b,
                                         span.color->a * s.color.a)
                                 : s.color;
            for (size_t i = 0; i < span.text.size();) {
                int cp = decodeUtf8(span.text, i);
                // Dropped so that a CR LF pair makes a single line break.
                if (cp == '\r') continue;
                if (cp == '\n') {
                    lines.emplace_back();
                    continue;
                }
                if (cp == '\t') cp = ' ';
                auto& line = lines.back();
                Item it{cp, f, px, c};
                it.advance = f->glyph(cp, px).advance;
                if (!line.empty()) {
                    const Item& prev = line.back();
                    it.x = prev.x + prev.advance;
                    if (prev.font == f && prev.px == px) it.x += f->kerning(prev.cp, cp, px);
                }
                line.push_back(it);
                // Half a pixel of slack absorbs rounding. A lone character stays on its line
                // however narrow the rectangle, otherwise breaking would never end.
                if (!s.wrap || lineWidth(line) <= s.rect.width + 0.5f || line.size() < 2) continue;
                // Too wide: break after the last blank, or before this character.
                size_t brk = line.size() - 1;
                // For "ab cde" overflowing at "e", the blank at index 2 gives brk 3: "cde" moves
                // down and "ab" stays, its trailing blank trimmed. With no earlier blank, only the
                // last character moves.
                for (size_t k = line.size() - 1; k > 0; --k)
                    if (line[k - 1].cp == ' ') {
                        brk = k;
                        break;
                    }
                std::vector<Item> rest(line.begin() + static_cast<long>(brk), line.end());
                line.erase(line.begin() + static_cast<long>(brk), line.end());
                while (!line.empty() && line.back().cp == ' ') line.pop_back();
                // The moved items still carry positions from the old line, so they are measured
                // again from 0.
                placeLine(rest);
                // This may reallocate `lines` and leave `line` dangling; the next character
                // fetches its line anew.
                lines.push_back(std::move(rest));
            }
        }
    }

    // Line heights from the largest size on each line.
    struct Metrics {
        float height, ascent;
    };
    std::vector<Metrics> metrics;
    float total = 0, widest = 0;
    for (auto& line : lines) {
        Font* f = regular;
        int px = basePx;
        // The search starts at the base size, so an empty line, or one holding only smaller runs,
        // keeps the metrics of the base size.
        for (auto& it : line)
            if (it.px > px || (it.px == px && it.font != f)) {
                px = it.px;
                f = it.font;
            }
        Metrics m{0, 0};
        if (f) {
            m.height = f->lineHeight(px) * s.lineSpacing;
            // Extra spacing is split evenly above and below: a line height of 20 at spacing 1.5
            // gives 30, with the baseline 5 lower.
            m.ascent = f->ascent(px) + (f->lineHeight(px) * (s.lineSpacing - 1)) * 0.5f;
        }
        metrics.push_back(m);
        total += m.height;
        widest = std::max(widest, lineWidth(line));
    }
    out.size = {widest, total};
    out.lineCount = static_cast<int>(lines.size());

    int a = static_cast<int>(s.alignment);
    // Depends on TextAnchor listing three columns per row: MiddleRight is 5, so column 2 and row
    // 1.
    int col = a % 3, row = a / 3;
    float top = row == 0   ? s.rect.y
                : row == 1 ? s.rect.y + (s.rect.height - total) * 0.5f
                           : s.rect.y + s.rect.height - total;
    float y = top;
    for (size_t l = 0; l < lines.size(); ++l) {
        float w = lineWidth(lines[l]);
        float left = col == 0   ? s.rect.x
                     : col == 1 ? s.rect.x + (s.rect.width - w) * 0.5f
                                : s.rect.x + s.rect.width - w;
        // Whole-pixel baselines and left edges keep glyph boxes on the pixel grid.
        float baseline = std::round(y + metrics[l].ascent);
        left = std::round(left);
        for (const Item& it : lines[l]) {
            const Font::Glyph& g = it.font->glyph(it.cp, it.px);
            // A glyph without pixels needs no box; its advance is already in the positions after
            // it.
            if (g.width <= 0 || g.height <= 0) continue;
            Glyph out1;
            out1.box = {std::round(left + it.x) + g.x0, baseline + g.y0,
                        static_cast<float>(g.width), static_cast<float>(g.height)};
            out1.atlasX = g.atlasX;
            out1.atlasY = g.atlasY;
            out1.font = it.font;
            out1.pixelSize = it.px;
            out1.color = it.color;
            out1.codepoint = it.cp;
            out.glyphs.push_back(out1);
        }
        if (l + 1 == lines.size()) {
            // Without a font the line height is 0, so the caret takes the base size instead.
            float h = metrics[l].height > 0 ? metrics[l].height : basePx;
            out.caret = {left + w + 1, y, std::max(1.0f, basePx / 12.0f), h};
        }
        y += metrics[l].height;
    }
    return out;
}

// Entries of `out` are overwritten from the front, and `used` counts those claimed so far; an old
// entry's mesh is cleared when it is claimed.
void TextLayout::buildBatches(std::vector<Batch>& out) const {
    size_t used = 0;
    for (const Glyph& g : glyphs) {
        const eng::Image& atlas = g.font->atlas(g.pixelSize);
        size_t i = 0;
        while (i < used && out[i].atlas != &atlas) ++i;
        if (i == used) {
            if (used == out.size()) out.emplace_back();
            out[used].atlas = &atlas;
            out[used].mesh.clear();
            ++used;
        }
        float iw = 1.0f / atlas.width, ih = 1.0f / atlas.height;
        out[i].mesh.quad(g.box, {g.atlasX * iw, g.atlasY * ih, g.box.width * iw, g.box.height * ih},
                         g.color);
    }
    // Drops batches left from an earlier, longer build. The heights are then noted for `fresh` to
    // compare.
    out.resize(used);
    for (Batch& b : out) b.atlasHeight = b.atlas->height;
}

bool TextLayout::fresh(const std::vector<Batch>& batches) {
    for (const Batch& b : batches)
        if (b.atlas->height != b.atlasHeight) return false;
    return true;
}

void TextLayout::drawBatches(const std::vector<Batch>& batches) {
    for (const Batch& b : batches) b.mesh.draw(b.atlas);
}

// The scratch batches are shared by all layouts and refilled on each call, so calls must not
// overlap across threads.
void TextLayout::draw() const {
    // Laid out for one draw (Gui::label): the meshes keep their memory.
    static std::vector<Batch> scratch;
    buildBatches(scratch);
    drawBatches(scratch);
}

}  // namespace eng::ui
