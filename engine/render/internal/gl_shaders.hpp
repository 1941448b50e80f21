#pragma once
// The renderer's GLSL sources, without the version line and the defines that
// each program is linked with. Shared with the render benchmark's bare GL loop,
// so that it draws with exactly the renderer's programs.
namespace eng::gl_shaders {

// The gradient sky is a grid of kSkyCells x kSkyCells quads over the viewport.
constexpr int kSkyCells = 16;

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kSkyGradientVertex;
extern const char* const kSkyGradientFragment;
extern const char* const kSkyCubeVertex;
extern const char* const kSkyCubeFragment;
extern const char* const kEdgeFragment;  // with #define EDGE_SPAN
extern const char* const kStretchFragment;
extern const char* const kPainterVertex;
extern const char* const kPainterFragment;
extern const char* const kPaint2DFragment;
extern const char* const kEffectVertex;

}  // namespace eng::gl_shaders
