#pragma once
// Graphics quality levels, from 0 (fastest) to 5 (best). A level sets how large the
// 3D picture is drawn before it is stretched to the screen, the picture filtering,
// the terrain detail and the edge smoothing; the 2D layer is always drawn at full size.
//
//   level  name        resolution  pictures          terrain     edge smoothing
//   0      Fastest     50 %        nearest           every 2nd   -
//   1      Fast        67 %        linear            every 2nd   -
//   2      Simple      80 %        linear            full        -
//   3      Good        100 %       linear, mipmaps   full        -
//   4      Beautiful   100 %       linear, mipmaps   full        filter, 4 pixels
//   5      Fantastic   100 %       linear, mipmaps   full        filter, 8 pixels, wider
//
// Edges are smoothed by a filter over the finished 3D picture, not by multisampling:
// on the software renderer at 1280x720, four samples a pixel held 26 MiB more than
// the filter, which keeps one copy of the picture (3.5 MiB) and costs about 4 ms a
// frame, less than the samples did.
// It reaches along an edge up to its span, so long shallow edges (ridges, roofs)
// need the wider one, which also blends over more of the edge (two reads more).
#include <string>
#include <vector>

namespace eng {

struct QualityLevel {
    std::string name;
    float resolutionScale;
    bool linearFiltering;
    bool mipmaps;
    int terrainStep;  // use every n-th terrain sample
    int edgeSpan;     // how far edge smoothing reaches, in pixels; 0 for none
};

class QualitySettings {
  public:
    static constexpr int kDefaultLevel = 3;
    static const std::vector<QualityLevel>& levels();
    static int qualityLevel();
    // False (and nothing changes) for a level outside 0..5.
    static bool setQualityLevel(int level);
    static const QualityLevel& current();
};

}  // namespace eng
