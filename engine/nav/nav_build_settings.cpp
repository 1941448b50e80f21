/*
 * Folds the float settings, then the tile size and partition as ints, into the caller's hash;
 * changing the order of values changes the keys of existing bakes.
 */
#include "engine/nav/nav_build_settings.hpp"

#include "engine/nav/nav_mesh_data.hpp"

namespace eng {

std::uint64_t NavBuildSettings::hash(std::uint64_t h) const {
    const float floats[] = {
        agentRadius,   agentHeight,  agentClimb,           agentSlope,
        cellSize,      cellHeight,   regionMinSize,        regionMergeSize,
        edgeMaxLength, edgeMaxError, detailSampleDistance, detailSampleMaxError};
    h = fnv1a(floats, sizeof floats, h);
    const int ints[] = {tileSize, static_cast<int>(partition)};
    return fnv1a(ints, sizeof ints, h);
}

}  // namespace eng
