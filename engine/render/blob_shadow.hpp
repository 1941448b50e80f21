#pragma once
// A soft dark disc on the ground under its object: the cheap shadow that sets a
// character or a prop down on the terrain instead of floating over it. It lies
// flat at the object's own height (a character's feet) whatever the object's turn
// or tilt, `radius` wide.
//   {"type": "BlobShadow", "radius": 0.7}
// Its material is a soft-edged black picture, see-through and unlit; author a
// material to change how dark it is.
#include "engine/render/mesh_renderer.hpp"

namespace eng {

class BlobShadow : public MeshRenderer {
    ENG_COMPONENT(BlobShadow)
    float radius = 0.6f;

    BlobShadow();
    Mat4 drawMatrix() const override;
};

}  // namespace eng
