/*
 * Rasterizes TrueType glyphs with stb_truetype the first time they are asked for and packs them
 * into one growing atlas per pixel size. load() shares parsed fonts through a weak cache, and
 * regular() and bold() keep the two default ones alive. glyph() measures, packs and remembers a
 * glyph; atlas() hands out the picture it sits in. Because glyph() can make that picture taller,
 * divide by its height for texture coordinates only after fetching the glyphs.
 */
#include "engine/ui/internal/font.hpp"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <map>

#include "engine/platform/log.hpp"
#include "engine/platform/paths.hpp"

namespace eng::ui {

namespace {
struct Defaults {
    std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    std::shared_ptr<Font> regularFont, boldFont;
    // Set by the attempt, not by success, so a missing font is read and logged once instead of at
    // each request.
    bool regularTried = false, boldTried = false;
};
Defaults& defaults() {
    static Defaults d;
    return d;
}
constexpr int kAtlasWidth = 512;
constexpr int kAtlasMaxHeight = 4096;
constexpr int kPad = 1;  // empty pixels around each glyph, so neighbours never bleed in
}  // namespace

// stb_truetype keeps a pointer to the bytes of `data` in `info`, not a copy, so they must not move
// or change while the font lives.
struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
};

// Glyphs fill the atlas in rows: shelfX is where the next one goes, shelfY the top of the current
// row, shelfH its tallest glyph plus padding.
struct Font::Size {
    float scale = 1;
    eng::Image atlas;
    int shelfX = 0, shelfY = 0, shelfH = 0;
    std::unordered_map<int, Glyph> glyphs;
};

std::shared_ptr<Font> Font::load(const std::string& path) {
    // Weak entries let a font go with its last owner. A failed load leaves its entry empty, so the
    // next call reads the file again.
    static std::map<std::string, std::weak_ptr<Font>> cache;
    if (auto f = cache[path].lock()) return f;
    // Only a regular file is read: a pipe in its place is refused, never waited on.
    std::string bytes;
    paths::readFile(path, bytes);
    std::shared_ptr<Font> font(new Font());
    font->impl_ = std::make_unique<Impl>();
    auto& d = font->impl_->data;
    d.assign(bytes.begin(), bytes.end());
    int offset = d.empty() ? -1 : stbtt_GetFontOffsetForIndex(d.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&font->impl_->info, d.data(), offset)) {
        logError("cannot read the font " + path + "; text will not be drawn");
        return nullptr;
    }
    stbtt_GetFontVMetrics(&font->impl_->info, &font->impl_->ascent, &font->impl_->descent,
                          &font->impl_->lineGap);
    cache[path] = font;
    return font;
}

Font* Font::regular() {
    Defaults& d = defaults();
    if (!d.regularTried) {
        d.regularTried = true;
        d.regularFont = load(d.regular);
    }
    return d.regularFont.get();
}

Font* Font::bold() {
    Defaults& d = defaults();
    if (!d.boldTried) {
        d.boldTried = true;
        d.boldFont = load(d.bold);
    }
    return d.boldFont ? d.boldFont.get() : regular();
}

// Clearing the flags makes the next request load the new paths. Font pointers handed out earlier
// stay valid only while something else owns those fonts.
void Font::setDefaultPaths(std::string regularPath, std::string boldPath) {
    Defaults& d = defaults();
    d.regular = std::move(regularPath);
    d.bold = std::move(boldPath);
    d.regularTried = d.boldTried = false;
    d.regularFont.reset();
    d.boldFont.reset();
}

Font::~Font() = default;

Font::Size& Font::size(int px) {
    px = std::clamp(px, 1, 512);
    auto& s = sizes_[px];
    if (!s) {
        s = std::make_unique<Size>();
        s->scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, static_cast<float>(px));
        // White with zero alpha: glyphs write only their coverage into alpha, so the tint alone
        // gives the colour.
        s->atlas = eng::Image(kAtlasWidth, 64, Color(1, 1, 1, 0));
    }
    return *s;
}

const Font::Glyph& Font::glyph(int cp, int px) {
    Size& s = size(px);
    auto it = s.glyphs.find(cp);
    if (it != s.glyphs.end()) return it->second;
    Glyph g;
    int index = stbtt_FindGlyphIndex(&impl_->info, cp);
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, index, &adv, &lsb);
    g.advance = adv * s.scale;
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(&impl_->info, index, s.scale, s.scale, &x0, &y0, &x1, &y1);
    g.x0 = x0;
    g.y0 = y0;
    g.width = std::min(x1 - x0, kAtlasWidth - 2 * kPad);
    g.height = y1 - y0;
    if (g.width > 0 && g.height > 0) {
        // At shelfX 500 a glyph 11 wide still fits (500 + 11 + 1 = 512); one 12 wide starts a new
        // row.
        if (s.shelfX + g.width + kPad > kAtlasWidth) {
            s.shelfY += s.shelfH + kPad;
            s.shelfX = 0;
            s.shelfH = 0;
        }
        int needH = s.shelfY + kPad + g.height + kPad;
        if (needH > kAtlasMaxHeight) {
            g.width = g.height = 0;  // the atlas is full: the glyph stays blank
        } else {
            if (needH > s.atlas.height) {
                int h = s.atlas.height;
                while (h < needH) h *= 2;
                h = std::min(h, kAtlasMaxHeight);
                eng::Image grown(kAtlasWidth, h, Color(1, 1, 1, 0));
                // Both pictures are kAtlasWidth wide, so old rows keep their place and the atlasX
                // and atlasY already handed out stay right.
                std::copy(s.atlas.rgba.begin(), s.atlas.rgba.end(), grown.rgba.begin());
                std::uint64_t id = s.atlas.id;
                int version = s.atlas.version;
                s.atlas = std::move(grown);
                s.atlas.id = id;
                s.atlas.version = version;
            }
            g.atlasX = s.shelfX + kPad;
            g.atlasY = s.shelfY + kPad;
            std::vector<unsigned char> bmp(static_cast<size_t>(g.width) * g.height);
            stbtt_MakeGlyphBitmap(&impl_->info, bmp.data(), g.width, g.height, g.width, s.scale,
                                  s.scale, index);
            for (int y = 0; y < g.height; ++y)
                for (int x = 0; x < g.width; ++x) {
                    size_t o = (static_cast<size_t>(g.atlasY + y) * kAtlasWidth + g.atlasX + x) * 4;
                    s.atlas.rgba[o + 3] = bmp[static_cast<size_t>(y) * g.width + x];
                }
            s.atlas.version++;
            s.shelfX += g.width + kPad;
            s.shelfH = std::max(s.shelfH, g.height + kPad);
        }
    }
    // Blank glyphs are remembered too, with their advance, so spaces still move the pen.
    // References into the map survive later inserts.
    return s.glyphs.emplace(cp, g).first->second;
}

float Font::kerning(int left, int right, int px) const {
    // The same clamp as size(), so spacing matches the glyphs, but without creating an atlas.
    float scale =
        stbtt_ScaleForMappingEmToPixels(&impl_->info, static_cast<float>(std::clamp(px, 1, 512)));
    return stbtt_GetCodepointKernAdvance(&impl_->info, left, right) * scale;
}

float Font::ascent(int px) const {
    return impl_->ascent * stbtt_ScaleForMappingEmToPixels(
                               &impl_->info, static_cast<float>(std::clamp(px, 1, 512)));
}
float Font::descent(int px) const {
    return impl_->descent * stbtt_ScaleForMappingEmToPixels(
                                &impl_->info, static_cast<float>(std::clamp(px, 1, 512)));
}
float Font::lineHeight(int px) const {
    // Descent is negative, so subtracting it adds height: ascent 1600, descent -400 and gap 100 at
    // 2000 units per em give 2100 * 20 / 2000 = 21 pixels for size 20.
    return (impl_->ascent - impl_->descent + impl_->lineGap) *
           stbtt_ScaleForMappingEmToPixels(&impl_->info,
                                           static_cast<float>(std::clamp(px, 1, 512)));
}

const eng::Image& Font::atlas(int px) { return size(px).atlas; }

}  // namespace eng::ui
