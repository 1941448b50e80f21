#pragma once
// How a navigation mesh is cut out of the level's geometry (Recast's settings in
// world units). The NavMeshSurface component authors them in the scene.
#include <cstdint>

namespace eng {

enum class NavPartition { Watershed, Monotone, Layers };

struct NavBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2;
    float agentClimb = 0.4f;  // highest step an agent walks up
    float agentSlope = 45;    // steepest walkable slope, degrees
    float cellSize = 0.25f;   // voxel width
    float cellHeight = 0.1f;  // voxel height
    int tileSize = 128;       // voxels per tile side
    float regionMinSize = 8;  // voxels (side of the smallest island kept)
    float regionMergeSize = 20;
    float edgeMaxLength = 12;  // world units
    float edgeMaxError = 1.3f;
    float detailSampleDistance = 6;  // in cells
    float detailSampleMaxError = 1;  // in cell heights
    NavPartition partition = NavPartition::Watershed;

    // Folds every setting into a hash (part of the bake cache key).
    std::uint64_t hash(std::uint64_t seed) const;
};

}  // namespace eng
