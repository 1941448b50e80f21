#include "engine/render/internal/gl_shaders.hpp"

namespace eng::gl_shaders {

const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec2 uTiling;
uniform vec4 uColor;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
flat out vec4 vColor;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vColor = uColor;
    vWorld = w.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = vec2(aUv.x, 1.0 - aUv.y) * uTiling;
    gl_Position = uViewProj * w;
}
)";

// Compiled once per kind of material (TEXTURED, LIT, RIM, FOG_MODE 0..3): the software
// driver runs both sides of a branch, so each kind gets only its own work. Only values
// shared by the whole camera pass are fragment uniforms; the part's colour comes
// through the vertices: the software driver keeps a copy of its fragment state (some
// 40 KiB) for every draw whose fragment uniforms differ from the draw before.
const char* const kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vColor;
uniform sampler2D uTex;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec3 uFog;
uniform vec3 uRim;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
#ifdef TEXTURED
    c *= texture(uTex, vUv);
#endif
#ifdef LIT
    vec3 n = normalize(vNormal);
    c.rgb *= uAmbient + uLightColor * max(dot(n, -uLightDir), 0.0);
#ifdef RIM
    float edge = 1.0 - max(dot(n, normalize(uCameraPos - vWorld)), 0.0);
    c.rgb += uRim * (edge * edge);
#endif
#endif
#if FOG_MODE > 0
    float d = length(vWorld - uCameraPos);
#if FOG_MODE == 1
    float f = (uFog.y - d) / max(uFog.y - uFog.x, 1e-4);
#elif FOG_MODE == 2
    float f = exp(-uFog.z * d);
#else
    float k = uFog.z * d;
    float f = exp(-k * k);
#endif
    c.rgb = mix(uFogColor, c.rgb, clamp(f, 0.0, 1.0));
#endif
    fragColor = c;
}
)";

// The gradient sky: a grid of kSkyCells x kSkyCells quads over the viewport, its colour
// worked out per vertex and blended across (the software driver would otherwise do
// the matrix, the normalize and the pow for each pixel).
const char* const kSkyGradientVertex = R"(
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uExponent;
uniform int uCells;
out vec3 vColor;
void main() {
    int quad = gl_VertexID / 6, corner = gl_VertexID % 6;
    int cx = (corner == 1 || corner == 2 || corner == 4) ? 1 : 0;
    int cy = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
    vec2 p = vec2(float(quad % uCells + cx), float(quad / uCells + cy)) / float(uCells) * 2.0 - 1.0;
    vec4 w = uInvViewProj * vec4(p, 1.0, 1.0);
    vec3 d = normalize(w.xyz / w.w);
    float k = pow(clamp(abs(d.y), 0.0, 1.0), uExponent);
    vColor = mix(uHorizon, d.y >= 0.0 ? uTop : uBottom, k);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyGradientFragment = R"(
in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

// The cube sky keeps its hard edges: one triangle over the viewport, the direction
// of each pixel picks the face.
const char* const kSkyCubeVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyCubeFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uFaces[6];
out vec4 fragColor;
void main() {
    vec4 p = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 d = p.xyz / p.w;
    vec3 a = abs(d);
    vec3 c;
    if (a.x >= a.y && a.x >= a.z) c = d.x >= 0.0 ? uFaces[0] : uFaces[1];
    else if (a.y >= a.z) c = d.y >= 0.0 ? uFaces[2] : uFaces[3];
    else c = d.z >= 0.0 ? uFaces[4] : uFaces[5];
    fragColor = vec4(c, 1.0);
}
)";

// Edge smoothing of the finished 3D picture (drawn over the viewport with
// kSkyCubeVertex's triangle): where the brightness steps between neighbours, the
// pixel takes the picture's colour a little along the edge, up to EDGE_SPAN pixels
// (a whole number). Seven reads a pixel; past a span of 4, two more for a wider
// blend. Flat areas come out as they went in.
const char* const kEdgeFragment = R"(
in vec2 vNdc;
uniform sampler2D uTex;
uniform vec2 uTexel;
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
ivec2 last;
float lumaAt(ivec2 p) { return luma(texelFetch(uTex, clamp(p, ivec2(0), last), 0).rgb); }
void main() {
    vec2 uv = vNdc * 0.5 + 0.5;
    ivec2 p = ivec2(gl_FragCoord.xy);
    last = textureSize(uTex, 0) - 1;
    vec3 m = texelFetch(uTex, p, 0).rgb;
    float lm = luma(m);
    float nw = lumaAt(p + ivec2(-1, 1));
    float ne = lumaAt(p + ivec2(1, 1));
    float sw = lumaAt(p + ivec2(-1, -1));
    float se = lumaAt(p + ivec2(1, -1));
    float lo = min(lm, min(min(nw, ne), min(sw, se)));
    float hi = max(lm, max(max(nw, ne), max(sw, se)));
    // Along the edge: across the brightness gradient of the four corners.
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * (0.25 / 8.0), 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-float(EDGE_SPAN)), vec2(float(EDGE_SPAN))) * uTexel;
    vec3 a = 0.5 * (texture(uTex, uv + dir * (1.0 / 3.0 - 0.5)).rgb +
                    texture(uTex, uv + dir * (2.0 / 3.0 - 0.5)).rgb);
#if EDGE_SPAN > 4
    vec3 b = a * 0.5 + 0.25 * (texture(uTex, uv - dir * 0.5).rgb +
                               texture(uTex, uv + dir * 0.5).rgb);
    float lb = luma(b);
    // The wider blend when it stays within the neighbourhood's brightness, else the
    // narrower one: a thin line is softened, not washed out.
    vec3 c = (lb < lo || lb > hi) ? a : b;
#else
    vec3 c = a;
#endif
    fragColor = vec4(hi - lo < max(1.0 / 32.0, hi / 8.0) ? m : c, 1.0);
}
)";

// A 3D picture drawn smaller than the screen, stretched over it (with kSkyCubeVertex).
const char* const kStretchFragment = R"(
in vec2 vNdc;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    fragColor = vec4(texture(uTex, vNdc * 0.5 + 0.5).rgb, 1.0);
}
)";

const char* const kPainterVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* const kPainterFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    fragColor = texture(uTex, vUv) * vColor;
}
)";

// The 2D painter's: a picture coordinate below kPlainUv marks an untextured vertex,
// so plain panels join the draw call of the text or picture drawn around them.
const char* const kPaint2DFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    vec4 t = vUv.x < -1.0 ? vec4(1.0) : texture(uTex, vUv);
    fragColor = t * vColor;
}
)";

// Particles, decals and trails: world-space triangles, a picture and a colour each.
const char* const kEffectVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

}  // namespace eng::gl_shaders
