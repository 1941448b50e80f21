#pragma once
// The game's random source; seeded for repeatable headless runs.
#include <cstdint>

namespace eng {

class Random {
  public:
    static void seed(std::uint32_t s);
    static float value();                      // [0, 1]
    static float range(float min, float max);  // [min, max]
    static int range(int min, int max);        // [min, max), min when empty
};

}  // namespace eng
