#pragma once
// A TrueType font rasterized on demand into glyph pictures, one atlas per pixel
// size. The game's text uses DejaVu Sans (regular and bold) from the system's fonts.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/image.hpp"

namespace eng::ui {

class Font {
  public:
    struct Glyph {
        float advance = 0;   // pen advance in pixels
        int x0 = 0, y0 = 0;  // picture box relative to the pen on the baseline (y down)
        int width = 0, height = 0;
        int atlasX = 0, atlasY = 0;  // where it sits in the atlas
    };

    // Null (and one log line) when the file cannot be read as a font.
    static std::shared_ptr<Font> load(const std::string& path);
    // The UI's fonts; null when missing. Bold falls back to regular.
    static Font* regular();
    static Font* bold();
    static void setDefaultPaths(std::string regularPath, std::string boldPath);

    ~Font();
    const Glyph& glyph(int codepoint, int pixelSize);
    float kerning(int left, int right, int pixelSize) const;
    // Vertical metrics in pixels; descent is negative.
    float ascent(int pixelSize) const;
    float descent(int pixelSize) const;
    float lineHeight(int pixelSize) const;
    const eng::Image& atlas(int pixelSize);

  private:
    Font() = default;
    struct Impl;
    struct Size;
    Size& size(int pixelSize);
    std::unique_ptr<Impl> impl_;
    std::unordered_map<int, std::unique_ptr<Size>> sizes_;
};

}  // namespace eng::ui
