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
//   4      Beautiful   100 %       linear, mipmaps   full        2x
//   5      Fantastic   100 %       linear, mipmaps   full        4x
#include <string>
#include <vector>

namespace eng {

struct QualityLevel {
    std::string name;
    float resolutionScale;
    bool linearFiltering;
    bool mipmaps;
    int terrainStep;  // use every n-th terrain sample
    int msaaSamples;  // 0 for none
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
