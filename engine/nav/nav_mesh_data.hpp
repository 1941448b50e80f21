#pragma once
// A baked navigation mesh as bytes: Detour's grid parameters and one blob per tile.
// Its file form carries a checksum so that a damaged cache file is refused whole
// rather than handed to Detour.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

inline constexpr std::uint64_t kFnvSeed = 1469598103934665603ull;
std::uint64_t fnv1a(const void* data, std::size_t size, std::uint64_t h = kFnvSeed);

struct NavMeshData {
    float origin[3] = {0, 0, 0};
    float tileWidth = 0, tileHeight = 0;
    int maxTiles = 0, maxPolys = 0;
    std::vector<std::vector<std::uint8_t>> tiles;

    bool empty() const { return tiles.empty(); }
    std::string toBytes(std::uint64_t key) const;
    // False, with the reason, for anything but a whole file made for `key`.
    static bool fromBytes(std::string_view bytes, std::uint64_t key, NavMeshData& out,
                          std::string* error);
};

}  // namespace eng
