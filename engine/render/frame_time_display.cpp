/*
 * Keeps recent frame durations in a ring buffer and draws them as a line of text and a bar graph.
 * record() writes at next_, which wraps, and raises count_ up to the ring's size; averageMs() and
 * draw() find their samples from those two fields. Durations are stored in seconds and turned into
 * milliseconds when read. draw() gathers panel, letters, bars and marker line as coloured
 * rectangles in one vertex list, later ones over earlier ones, for a single painter call.
 */
#include "engine/render/frame_time_display.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/render/painter2d.hpp"

namespace eng {

namespace {

// 3 x 5 block glyphs, one row of three bits per entry, top row first.
const char* glyph(char c) {
    switch (c) {
        case '0':
            return "111101101101111";
        case '1':
            return "010110010010111";
        case '2':
            return "111001111100111";
        case '3':
            return "111001111001111";
        case '4':
            return "101101111001001";
        case '5':
        case 'S':
            return "111100111001111";
        case '6':
            return "111100111101111";
        case '7':
            return "111001001001001";
        case '8':
            return "111101111101111";
        case '9':
            return "111101111001111";
        case '.':
            return "000000000000010";
        case 'M':
            return "101111111101101";
        case 'F':
            return "111100110100100";
        case 'P':
            return "111101111100100";
        // A space lands here too: draw() puts nothing for a null glyph but still moves on by one
        // cell.
        default:
            return nullptr;
    }
}

void rect(std::vector<Vertex2D>& v, float x, float y, float w, float h, Color c) {
    Vertex2D a{{x, y}, {0, 0}, c}, b{{x + w, y}, {1, 0}, c};
    Vertex2D d{{x, y + h}, {0, 1}, c}, e{{x + w, y + h}, {1, 1}, c};
    v.insert(v.end(), {a, b, e, a, e, d});
}

}  // namespace

void FrameTimeDisplay::record(float seconds) {
    times_[next_] = seconds;
    next_ = (next_ + 1) % static_cast<int>(times_.size());
    count_ = std::min(count_ + 1, static_cast<int>(times_.size()));
}

float FrameTimeDisplay::averageMs() const {
    int n = std::min(count_, 30);
    if (n == 0) return 0;
    float sum = 0;
    // Walks back from the newest sample. Adding the size keeps the index in range: with next_ 0
    // and i 1 it is (0 - 1 + 120) % 120 = 119.
    for (int i = 1; i <= n; ++i) sum += times_[(next_ - i + times_.size()) % times_.size()];
    return sum / n * 1000.0f;
}

std::string FrameTimeDisplay::text() const {
    float ms = averageMs();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f MS  %d FPS", ms,
                  ms > 0 ? static_cast<int>(std::lround(1000.0f / ms)) : 0);
    return buf;
}

void FrameTimeDisplay::draw(Painter2D& painter) const {
    const float px = 3, left = 8, top = 8;
    const std::string s = text();
    const float graphH = 40, width = std::max(240.0f, s.size() * 4 * px + 16);
    std::vector<Vertex2D> v;
    rect(v, left, top, width, 5 * px + graphH + 24, {0, 0, 0, 0.6f});
    float x = left + 8;
    for (char c : s) {
        if (const char* g = glyph(c))
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (g[row * 3 + col] == '1')
                        rect(v, x + col * px, top + 8 + row * px, px, px, Color::white());
        x += 4 * px;
    }
    // One bar per frame, oldest on the left; the line marks 1/60 s.
    const float base = top + 5 * px + 16 + graphH, barW = (width - 16) / times_.size();
    // The graph's full height stands for 33.3 ms, so 16.7 ms is about 20 of the 40 pixels and a 50
    // ms frame is cut off at the top.
    const float msPerPixel = 33.3f / graphH;
    for (int i = 0; i < count_; ++i) {
        int idx = (next_ - count_ + i + static_cast<int>(times_.size())) %
                  static_cast<int>(times_.size());
        float ms = times_[idx] * 1000.0f;
        float h = std::min(graphH, ms / msPerPixel);
        Color c = ms <= 17.5f ? Color{0.3f, 0.9f, 0.4f}
                              : (ms <= 34 ? Color{0.95f, 0.8f, 0.2f} : Color{0.95f, 0.3f, 0.25f});
        // A history that is not full yet sits at the right edge: with 3 samples the bars take
        // slots 117 to 119.
        rect(v, left + 8 + (times_.size() - count_ + i) * barW, base - h,
             std::max(1.0f, barW - 0.5f), h, c);
    }
    rect(v, left + 8, base - 16.7f / msPerPixel, width - 16, 1, {1, 1, 1, 0.5f});
    painter.drawTriangles(v.data(), v.size(), nullptr);
}

}  // namespace eng
