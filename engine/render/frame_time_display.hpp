#pragma once
// The frame-time display: the average frame time and rate of the last half second
// and a graph of the last 120 frames, in the top left corner. Drawn through the 2D
// painter with its own tiny block font, so it needs no font file.
#include <array>
#include <string>

namespace eng {

class Painter2D;

class FrameTimeDisplay {
  public:
    void record(float seconds);
    // "16.7 MS  60 FPS"
    std::string text() const;
    float averageMs() const;
    void draw(Painter2D& painter) const;

  private:
    std::array<float, 120> times_{};
    int next_ = 0;
    int count_ = 0;
};

}  // namespace eng
